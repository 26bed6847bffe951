#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the server keeps, in the shape its answers take. Names carry the
// "Server" prefix because the client has records of its own with the plain names
// and both may be linked into one program (the benchmarks).

struct ServerUser {
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string profile;
    int admin = 0;
};

struct ServerProject {
    std::int64_t id = 0;
    std::string nombre;
    std::int64_t zonaId = 0;
    std::string createdAt;
    std::string updatedAt;
};

struct ServerZone {
    std::int64_t id = 0;
    std::string nombre;
    std::string createdAt;
    std::string updatedAt;
    std::vector<ServerProject> proyectos;
};

struct ServerConfiguration {
    std::int64_t id = 0;
    std::int64_t proyectoId = 0;
    std::int64_t userId = 0;
    std::string uuid;
    std::string nombre;
    std::string descripcion;
    std::int64_t version = 0;
    std::string nombreEscena;
    std::string nombreImagen; // empty when the configuration has no floor picture
    std::string createdAt;
    std::string updatedAt;
};

struct ServerConfigurationLink {
    std::int64_t configuracionId = 0;
    std::int64_t proyectoId = 0;
};

struct ServerUserLink {
    std::int64_t proyectoId = 0;
    std::int64_t userId = 0;
};

// The data snapshot of one user: the zones holding the user's projects (each with
// only those projects), a link for every configuration the user can list, and the
// user's own project links.
struct ServerSnapshot {
    std::vector<ServerZone> zonas;
    std::vector<ServerConfigurationLink> configuracionesProyectos;
    std::vector<ServerUserLink> proyectosUsers;
};

// One upload of a configuration, as the multipart form brings it.
struct ServerConfigurationUpload {
    std::string uuid;
    std::string nombre;
    std::string descripcion;
    std::string nombreEscena;
    std::string escena;       // layout bytes, never empty
    bool hasImage = false;
    std::string nombreImagen;
    std::string imagen;       // floor-picture bytes when hasImage
};

struct ServerCustomLine {
    std::string id;
    std::string name;
};

struct ServerRename {
    std::string id;
    std::string oldName;
    std::string newName;
};
