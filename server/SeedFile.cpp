/*
 * Turns the seed's JSON text into SeedData, checking each value as it is read and stopping with an
 * exception at the first fault. Load reads a file and hands its text to Parse, which takes users
 * first, then zones with their nested projects, and the links last, because links are checked
 * against the ids gathered before. The small helpers fetch one field each and receive the place of
 * the object, such as zonas[0].proyectos[2], so that a message points to the faulty entry.
 */
#include "server/SeedFile.h"

#include "engine/io/JsonDepthLimit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error("seed: " + where + ": " + what);
}

// Accepts a JSON integer from 1 to 2147483647; 1.0 is a floating-point number in JSON terms here
// and is refused. An unsigned value too large for std::int64_t turns negative in the conversion
// and fails the lower bound.
std::int64_t Id(const json& object, const char* key, const std::string& where)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        Fail(where, std::string("\"") + key + "\" must be an integer");
    std::int64_t value = it->get<std::int64_t>();
    if (value < 1 || value > std::numeric_limits<std::int32_t>::max())
        Fail(where, std::string("\"") + key + "\" must be between 1 and 2147483647");
    return value;
}

// A JSON null counts as a missing key. With required set, a missing or empty text is a fault;
// otherwise both give an empty string, though a value of another type still fails.
std::string Text(const json& object, const char* key, const std::string& where, bool required = true)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required)
            Fail(where, std::string("\"") + key + "\" is missing");
        return {};
    }
    if (!it->is_string())
        Fail(where, std::string("\"") + key + "\" must be text");
    std::string value = it->get<std::string>();
    if (required && value.empty())
        Fail(where, std::string("\"") + key + "\" is empty");
    return value;
}

// Returns a reference into root, so root must outlive the result. A missing key gives a shared
// empty array, which is static so that the reference stays valid; a key holding null is a fault.
const json& Array(const json& root, const char* key)
{
    static const json EMPTY = json::array();
    auto it = root.find(key);
    if (it == root.end())
        return EMPTY;
    if (!it->is_array())
        Fail(key, "must be an array");
    return *it;
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

SeedData SeedFile::Parse(std::string_view jsonText)
{
    json root;
    if (std::string error; !JsonDepthLimit::Parse(jsonText, root, error))
        throw std::runtime_error("seed: not valid JSON: " + error);
    if (!root.is_object())
        throw std::runtime_error("seed: the top level must be an object");

    SeedData seed;
    // These sets span the whole document, so a project id may not recur even in a different zone.
    std::set<std::int64_t> userIds, zoneIds, projectIds;
    std::set<std::string> emails;

    const json& users = Array(root, "users");
    for (std::size_t i = 0; i < users.size(); ++i) {
        std::string where = "users[" + std::to_string(i) + "]";
        const json& u = users[i];
        if (!u.is_object())
            Fail(where, "must be an object");
        SeedUser entry;
        entry.user.id = Id(u, "id", where);
        entry.user.name = Text(u, "name", where);
        entry.user.email = Text(u, "email", where);
        entry.password = Text(u, "password", where);
        entry.user.profile = Text(u, "profile", where);
        // The key may be left out, which leaves admin at 0. true and 1 both become 1; null, 2 or
        // "1" are refused.
        if (auto admin = u.find("admin"); admin != u.end()) {
            if (admin->is_boolean())
                entry.user.admin = admin->get<bool>() ? 1 : 0;
            else if (admin->is_number_integer() && (admin->get<std::int64_t>() == 0 || admin->get<std::int64_t>() == 1))
                entry.user.admin = static_cast<int>(admin->get<std::int64_t>());
            else
                Fail(where, "\"admin\" must be 0 or 1");
        }
        if (!userIds.insert(entry.user.id).second)
            Fail(where, "id " + std::to_string(entry.user.id) + " is used twice");
        // The set holds lower-case copies, so A@x and a@x collide, while the record keeps the
        // spelling of the seed. The users table compares e-mails without regard to ASCII case too.
        if (!emails.insert(Lower(entry.user.email)).second)
            Fail(where, "e-mail \"" + entry.user.email + "\" is used twice");
        seed.users.push_back(std::move(entry));
    }

    const json& zonas = Array(root, "zonas");
    for (std::size_t i = 0; i < zonas.size(); ++i) {
        std::string where = "zonas[" + std::to_string(i) + "]";
        const json& z = zonas[i];
        if (!z.is_object())
            Fail(where, "must be an object");
        ServerZone zone;
        zone.id = Id(z, "id", where);
        zone.nombre = Text(z, "nombre", where);
        zone.createdAt = Text(z, "created_at", where, false);
        zone.updatedAt = Text(z, "updated_at", where, false);
        if (!zoneIds.insert(zone.id).second)
            Fail(where, "id " + std::to_string(zone.id) + " is used twice");
        auto projects = z.find("proyectos");
        if (projects != z.end()) {
            if (!projects->is_array())
                Fail(where, "\"proyectos\" must be an array");
            for (std::size_t k = 0; k < projects->size(); ++k) {
                std::string pwhere = where + ".proyectos[" + std::to_string(k) + "]";
                const json& p = (*projects)[k];
                if (!p.is_object())
                    Fail(pwhere, "must be an object");
                ServerProject project;
                project.id = Id(p, "id", pwhere);
                project.nombre = Text(p, "nombre", pwhere);
                // The nesting decides the zone. A zona_id in the project is optional and is merely
                // compared with it.
                project.zonaId = zone.id;
                if (p.contains("zona_id") && Id(p, "zona_id", pwhere) != zone.id)
                    Fail(pwhere, "\"zona_id\" differs from the zone it stands in");
                project.createdAt = Text(p, "created_at", pwhere, false);
                project.updatedAt = Text(p, "updated_at", pwhere, false);
                if (!projectIds.insert(project.id).second)
                    Fail(pwhere, "id " + std::to_string(project.id) + " is used twice");
                zone.proyectos.push_back(std::move(project));
            }
        }
        seed.zonas.push_back(std::move(zone));
    }

    const json& links = Array(root, "proyectos_users");
    // A repeated link is dropped without an error, unlike a repeated id, since it says nothing
    // new.
    std::set<std::pair<std::int64_t, std::int64_t>> seen;
    for (std::size_t i = 0; i < links.size(); ++i) {
        std::string where = "proyectos_users[" + std::to_string(i) + "]";
        const json& l = links[i];
        if (!l.is_object())
            Fail(where, "must be an object");
        ServerUserLink link;
        link.proyectoId = Id(l, "proyecto_id", where);
        link.userId = Id(l, "user_id", where);
        // Both ends must have been read above. Where proyectos_users stands in the JSON text does
        // not matter, because the whole document is parsed before this point.
        if (!projectIds.count(link.proyectoId))
            Fail(where, "project " + std::to_string(link.proyectoId) + " is not in the seed");
        if (!userIds.count(link.userId))
            Fail(where, "user " + std::to_string(link.userId) + " is not in the seed");
        if (seen.insert({link.proyectoId, link.userId}).second)
            seed.proyectosUsers.push_back(link);
    }
    return seed;
}

SeedData SeedFile::Load(const std::filesystem::path& path)
{
    // Binary mode hands the bytes to Parse unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("seed: cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}
