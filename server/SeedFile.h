#pragma once

#include "server/ServerRecords.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SeedUser {
    ServerUser user;
    std::string password; // as written in the seed; only its hash is stored
};

// The users, zones with their projects, and user-to-project links a server
// starts with. Form (the zones take the shape of the data snapshot):
//   {"users": [{"id", "name", "email", "password", "profile", "admin"}],
//    "zonas": [{"id", "nombre", "proyectos": [{"id", "nombre"}]}],
//    "proyectos_users": [{"proyecto_id", "user_id"}]}
// Ids are positive 32-bit numbers, unique per kind; e-mails are unique without
// regard to letter case; links name users and projects of the same seed.
struct SeedData {
    std::vector<SeedUser> users;
    std::vector<ServerZone> zonas;
    std::vector<ServerUserLink> proyectosUsers;
};

class SeedFile {
public:
    // Throws std::runtime_error naming the first fault.
    static SeedData Parse(std::string_view jsonText);
    static SeedData Load(const std::filesystem::path& path);
};
