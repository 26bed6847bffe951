#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One saved plant layout: a row of the table "Configuracion".
//
// Texts use the empty text for "none". `local_id`, `sincronizado`,
// `asignado`, `binario_escena` and `binario_imagen` are the device's own
// members: they never travel in the server's JSON.
struct Configuracion {
    std::int32_t local_id = 0;     // local key, given by the database on insert; 0 until stored
    std::int32_t sincronizado = 0; // 1: device copy of a configuration stored on the server
    std::int32_t asignado = 0;     // 1: linked to a project; 0 lists it as not assigned
    std::int32_t id = 0;           // server id; -1 for one never uploaded
    std::int32_t user_id = 0;      // server id of the owning user
    std::string uuid;              // 36-character hyphenated lower-case GUID
    std::string nombre;
    std::string descripcion;
    std::int32_t version = 0;                                  // server version; -1 while only local
    std::optional<std::vector<std::uint8_t>> binario_escena;   // the layout record; none until first saved
    std::string nombre_escena;                                 // read through Nombre_Escena()
    std::optional<std::vector<std::uint8_t>> binario_imagen;   // floor picture as PNG; none without picture
    std::string nombre_imagen;                                 // read through Nombre_Imagen()
    std::string created_at;                                    // the device culture's short date text
    std::string updated_at;

    // Every number 0, no bytes, no texts, except both dates: today's short
    // date text of the current culture (Culture::Current()).
    Configuracion();

    // A copy of `duplicate` for duplication: local_id -1, sincronizado 0,
    // asignado 1, id -1, version -1, user_id = `currentSessionUserId` (the
    // current session's id), uuid and nombre empty; descripcion,
    // nombre_escena and nombre_imagen taken over; both byte arrays copied
    // (none stays none); both dates today's.
    Configuracion(const Configuracion& duplicate, std::int32_t currentSessionUserId);

    Configuracion(const Configuracion&) = default;
    Configuracion(Configuracion&&) noexcept = default;
    Configuracion& operator=(const Configuracion&) = default;
    Configuracion& operator=(Configuracion&&) noexcept = default;

    // Takes every member of `original`; the byte arrays are copied into
    // arrays of this record's own.
    void CopyConfiguracion(const Configuracion& original);

    // When the layout (picture) bytes exist, hands out a new copy of them in
    // `bytes`; otherwise leaves `bytes` untouched.
    void CopiaBinarioEscena(std::optional<std::vector<std::uint8_t>>& bytes) const;
    void CopiaBinarioImagen(std::optional<std::vector<std::uint8_t>>& bytes) const;

    // Stores a copy of `bytes` as the layout (picture) bytes; none keeps the
    // bytes held now.
    void ActualizaBinarioEscena(const std::optional<std::vector<std::uint8_t>>& bytes);
    void ActualizaBinarioImagen(const std::optional<std::vector<std::uint8_t>>& bytes);

    // The stored file name, or uuid + ".dat" (".png") when it is empty.
    std::string Nombre_Escena() const;
    std::string Nombre_Imagen() const;
    // Writing a name stores uuid + ".dat" (".png"), whatever value is given:
    // the names always follow the GUID held at that moment, so set uuid
    // first.
    void SetNombre_Escena();
    void SetNombre_Imagen();

    std::string ToString() const;
};
