/*
 * Gives access to the two binary blocks of a configuration. A missing layout record is an
 * exception, whereas a missing or undecodable picture is only a null result, so a scene can still
 * open without its floor picture.
 */
#include "editor/StoredLayout.h"

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "services/records/Configuracion.h"

#include <string>

bool HasLayoutRecord(const Configuracion* configuration)
{
    return configuration && configuration->binario_escena && !configuration->binario_escena->empty();
}

SaveData ReadLayoutRecord(const Configuracion* configuration)
{
    if (!configuration || !configuration->binario_escena)
        throw LayoutRecordError("the configuration has no layout record");
    // A record that is present but empty gets past the test above and goes to the decoder,
    // although HasLayoutRecord answers false for it.
    return DeserializeSaveData(*configuration->binario_escena);
}

std::shared_ptr<Texture> ReadFloorPicture(const Configuracion* configuration)
{
    if (!configuration || !configuration->binario_imagen || configuration->binario_imagen->empty())
        return nullptr;
    auto texture = std::make_shared<Texture>(2048, 2048);
    try {
        texture->LoadImage(*configuration->binario_imagen);
    } catch (const std::exception& e) {
        Log::Error(std::string("The floor picture of this configuration cannot be shown: ") + e.what());
        return nullptr;
    }
    return texture;
}
