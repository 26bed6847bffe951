/*
 * Declares a table of GL function pointers generated from a single list. The list macro is
 * expanded once here to declare the fields and once in GlApi::Load to look each one up, so the two
 * cannot drift apart. Drawing code calls through the global table, as in gl.Clear(...), and only
 * after a context has been made current and Load has returned true. Every file that includes this
 * header shares the same table, and nothing in it locks.
 */
#pragma once

// The OpenGL 3.3 core entry points the drawing code uses, loaded at run time
// through SDL_GL_GetProcAddress (no loader library). Only code under
// engine/platform/sdl includes this header.

#include <GL/glcorearb.h>

#include <string>

// Each entry gives a function's name without the gl prefix and then the same name in capitals,
// because the preprocessor cannot change case. The first becomes the field and the string to look
// up, the second the pointer type: GenBuffers and GENBUFFERS give a field GenBuffers of type
// PFNGLGENBUFFERSPROC, loaded from "glGenBuffers". To use another GL function, add one entry. A
// misspelt first name still compiles and shows up only when Load reports it. Every line but the
// last must end in a backslash, and a line comment inside the list would swallow the entries after
// it.
#define VESK_GL_FUNCTIONS(X)                                                                                          \
    X(GetString, GETSTRING)                                                                                           \
    X(GetIntegerv, GETINTEGERV)                                                                                       \
    X(GetError, GETERROR)                                                                                             \
    X(Viewport, VIEWPORT)                                                                                             \
    X(Scissor, SCISSOR)                                                                                               \
    X(Enable, ENABLE)                                                                                                 \
    X(Disable, DISABLE)                                                                                               \
    X(ClearColor, CLEARCOLOR)                                                                                         \
    X(ClearDepth, CLEARDEPTH)                                                                                         \
    X(Clear, CLEAR)                                                                                                   \
    X(BlendFunc, BLENDFUNC)                                                                                           \
    X(BlendFuncSeparate, BLENDFUNCSEPARATE)                                                                           \
    X(DepthMask, DEPTHMASK)                                                                                           \
    X(DepthFunc, DEPTHFUNC)                                                                                           \
    X(CullFace, CULLFACE)                                                                                             \
    X(FrontFace, FRONTFACE)                                                                                           \
    X(GenBuffers, GENBUFFERS)                                                                                         \
    X(DeleteBuffers, DELETEBUFFERS)                                                                                   \
    X(BindBuffer, BINDBUFFER)                                                                                         \
    X(BufferData, BUFFERDATA)                                                                                         \
    X(BufferSubData, BUFFERSUBDATA)                                                                                   \
    X(GenVertexArrays, GENVERTEXARRAYS)                                                                               \
    X(DeleteVertexArrays, DELETEVERTEXARRAYS)                                                                         \
    X(BindVertexArray, BINDVERTEXARRAY)                                                                               \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)                                                               \
    X(DisableVertexAttribArray, DISABLEVERTEXATTRIBARRAY)                                                             \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER)                                                                       \
    X(VertexAttrib3f, VERTEXATTRIB3F)                                                                                 \
    X(VertexAttrib2f, VERTEXATTRIB2F)                                                                                 \
    X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)                                                                       \
    X(CreateShader, CREATESHADER)                                                                                     \
    X(ShaderSource, SHADERSOURCE)                                                                                     \
    X(CompileShader, COMPILESHADER)                                                                                   \
    X(GetShaderiv, GETSHADERIV)                                                                                       \
    X(GetShaderInfoLog, GETSHADERINFOLOG)                                                                             \
    X(DeleteShader, DELETESHADER)                                                                                     \
    X(CreateProgram, CREATEPROGRAM)                                                                                   \
    X(AttachShader, ATTACHSHADER)                                                                                     \
    X(BindAttribLocation, BINDATTRIBLOCATION)                                                                         \
    X(LinkProgram, LINKPROGRAM)                                                                                       \
    X(GetProgramiv, GETPROGRAMIV)                                                                                     \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG)                                                                           \
    X(UseProgram, USEPROGRAM)                                                                                         \
    X(DeleteProgram, DELETEPROGRAM)                                                                                   \
    X(GetUniformLocation, GETUNIFORMLOCATION)                                                                         \
    X(Uniform1i, UNIFORM1I)                                                                                           \
    X(Uniform1f, UNIFORM1F)                                                                                           \
    X(Uniform2f, UNIFORM2F)                                                                                           \
    X(Uniform3f, UNIFORM3F)                                                                                           \
    X(Uniform4f, UNIFORM4F)                                                                                           \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV)                                                                             \
    X(GenTextures, GENTEXTURES)                                                                                       \
    X(DeleteTextures, DELETETEXTURES)                                                                                 \
    X(BindTexture, BINDTEXTURE)                                                                                       \
    X(ActiveTexture, ACTIVETEXTURE)                                                                                   \
    X(TexImage2D, TEXIMAGE2D)                                                                                         \
    X(TexSubImage2D, TEXSUBIMAGE2D)                                                                                   \
    X(TexParameteri, TEXPARAMETERI)                                                                                   \
    X(GenerateMipmap, GENERATEMIPMAP)                                                                                 \
    X(PixelStorei, PIXELSTOREI)                                                                                       \
    X(DrawArrays, DRAWARRAYS)                                                                                         \
    X(DrawElements, DRAWELEMENTS)                                                                                     \
    X(DrawElementsInstanced, DRAWELEMENTSINSTANCED)                                                                   \
    X(GenFramebuffers, GENFRAMEBUFFERS)                                                                               \
    X(DeleteFramebuffers, DELETEFRAMEBUFFERS)                                                                         \
    X(BindFramebuffer, BINDFRAMEBUFFER)                                                                               \
    X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)                                                                     \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)                                                               \
    X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)                                                                 \
    X(GenRenderbuffers, GENRENDERBUFFERS)                                                                             \
    X(DeleteRenderbuffers, DELETERENDERBUFFERS)                                                                       \
    X(BindRenderbuffer, BINDRENDERBUFFER)                                                                             \
    X(RenderbufferStorage, RENDERBUFFERSTORAGE)                                                                       \
    X(BlitFramebuffer, BLITFRAMEBUFFER)                                                                               \
    X(ReadBuffer, READBUFFER)                                                                                         \
    X(ReadPixels, READPIXELS)                                                                                         \
    X(Finish, FINISH)

// The fields are null until Load fills them, and calling through a null one is undefined
// behaviour. A failed Load still leaves the functions it did find in place, so its result has to
// be checked rather than a single field. Calling Load again looks up every entry afresh and
// overwrites the old pointers, which matters after the context is recreated, since on some
// platforms the addresses belong to a context.
struct GlApi {
// Turns one list entry into a member declaration, semicolon included, which is why the entries
// carry none. For Clear and CLEAR it gives PFNGLCLEARPROC Clear = nullptr. The constant
// initialisers also mean the global table is already null-filled before any constructor in another
// file runs.
#define VESK_GL_FIELD(name, upper) PFNGL##upper##PROC name = nullptr;
    // Listing a function twice would declare the same member twice and stop the build here. The
    // helper macro is undefined right after use so that it does not reach including files, while
    // the list itself stays defined because Load expands it again.
    VESK_GL_FUNCTIONS(VESK_GL_FIELD)
#undef VESK_GL_FIELD

    // Loads every entry point from the current context. False with the
    // names of the missing ones in `missing`.
    bool Load(std::string& missing);
};

// The entry points of the one GL context this process draws with.
extern GlApi gl;
