/*
 * Defines the shared table of GL functions and fills it by name through SDL; a context must be
 * current when Load runs.
 */
#include "engine/platform/sdl/GlApi.h"

#include <SDL2/SDL.h>

GlApi gl;

bool GlApi::Load(std::string& missing)
{
    missing.clear();
#define VESK_GL_LOAD(name, upper)                                                                                     \
    name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name));                                   \
    if (!name)                                                                                                        \
        missing += (missing.empty() ? "" : ", ") + std::string("gl" #name);
    // Expands to one lookup per listed function. A failed lookup does not stop the others, so the
    // message names them all in list order, such as "glReadPixels, glFinish".
    VESK_GL_FUNCTIONS(VESK_GL_LOAD)
#undef VESK_GL_LOAD
    return missing.empty();
}
