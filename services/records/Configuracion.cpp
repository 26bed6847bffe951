/*
 * Makes, copies and prints layout records. Each record owns its byte arrays, so copies are deep,
 * and the four methods that pass bytes in or out act only when bytes are present. The file names
 * depend on uuid: reading falls back to it when no name is stored, and the setters fix a name from
 * it.
 */
#include "services/records/Configuracion.h"

#include "engine/core/Culture.h"

#include <sstream>

// created_at is declared before updated_at and so is set first; the second date can copy it, and
// the culture is asked only once.
Configuracion::Configuracion()
    : created_at(Culture::Current().ShortDateToday()), updated_at(created_at)
{
}

// The stored file names come along while uuid stays empty, so a copy of a record named "a.dat"
// still answers "a.dat" until uuid is set and SetNombre_Escena() is called.
Configuracion::Configuracion(const Configuracion& duplicate, std::int32_t currentSessionUserId)
    : local_id(-1),
      sincronizado(0),
      asignado(1),
      id(-1),
      user_id(currentSessionUserId),
      descripcion(duplicate.descripcion),
      version(-1),
      binario_escena(duplicate.binario_escena),
      nombre_escena(duplicate.nombre_escena),
      binario_imagen(duplicate.binario_imagen),
      nombre_imagen(duplicate.nombre_imagen),
      created_at(Culture::Current().ShortDateToday()),
      updated_at(created_at)
{
}

void Configuracion::CopyConfiguracion(const Configuracion& original)
{
    if (this != &original)
        *this = original;
}

void Configuracion::CopiaBinarioEscena(std::optional<std::vector<std::uint8_t>>& bytes) const
{
    // The caller's variable is not cleared when there are no bytes, so one reused across records
    // can still hold the previous record's layout.
    if (binario_escena)
        bytes = *binario_escena;
}

void Configuracion::CopiaBinarioImagen(std::optional<std::vector<std::uint8_t>>& bytes) const
{
    if (binario_imagen)
        bytes = *binario_imagen;
}

void Configuracion::ActualizaBinarioEscena(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    // An array of zero bytes counts as present and replaces the old one; only none is ignored.
    if (bytes)
        binario_escena = *bytes;
}

void Configuracion::ActualizaBinarioImagen(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    if (bytes)
        binario_imagen = *bytes;
}

// The fallback is worked out on each call and not stored, so it follows a later change of uuid,
// unlike a name set by SetNombre_Escena().
std::string Configuracion::Nombre_Escena() const { return nombre_escena.empty() ? uuid + ".dat" : nombre_escena; }

std::string Configuracion::Nombre_Imagen() const { return nombre_imagen.empty() ? uuid + ".png" : nombre_imagen; }

void Configuracion::SetNombre_Escena() { nombre_escena = uuid + ".dat"; }

void Configuracion::SetNombre_Imagen() { nombre_imagen = uuid + ".png"; }

std::string Configuracion::ToString() const
{
    std::ostringstream out;
    // The names appear with their fallback applied, and the byte arrays only by size.
    out << "[Configuracion: Local_Id=" << local_id << ", Sincronizado=" << sincronizado << ", Asignado=" << asignado
        << ", Id=" << id << ", User_Id=" << user_id << ", Uuid=" << uuid << ", Nombre=" << nombre
        << ", Descripcion=" << descripcion << ", Version=" << version
        << ", Binario_Escena=" << (binario_escena ? std::to_string(binario_escena->size()) + " bytes" : "none")
        << ", Nombre_Escena=" << Nombre_Escena()
        << ", Binario_Imagen=" << (binario_imagen ? std::to_string(binario_imagen->size()) + " bytes" : "none")
        << ", Nombre_Imagen=" << Nombre_Imagen() << ", Created_At=" << created_at << ", Updated_At=" << updated_at
        << "]";
    return out.str();
}
