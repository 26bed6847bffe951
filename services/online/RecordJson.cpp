/*
 * Gives each record its JSON form, one JsonMembers overload per type. An overload serves both
 * directions: it names a key and hands over the member by reference, and the archive either fills
 * the member or writes it out. A key is therefore spelled once, and changing it changes reading
 * and writing together. CustomLineData needs more steps, because its item list passes through a
 * plain vector.
 */
#include "services/online/RecordJson.h"

void JsonMembers(JsonArchive& a, User& r)
{
    a("id", r.id);
    a("name", r.name);
    a("email", r.email);
    a("profile", r.profile);
    a("admin", r.admin);
}

void JsonMembers(JsonArchive& a, Session& r)
{
    a("id", r.id);
    a("name", r.name);
    a("password", r.password);
    a("user", r.user);
    a("token", r.token);
    a("error", r.error);
}

void JsonMembers(JsonArchive& a, Proyecto& r)
{
    a("id", r.id);
    a("nombre", r.nombre);
    a("zona_id", r.zona_id);
    a("created_at", r.created_at);
    a("updated_at", r.updated_at);
}

void JsonMembers(JsonArchive& a, Zona& r)
{
    a("id", r.id);
    a("nombre", r.nombre);
    a("created_at", r.created_at);
    a("updated_at", r.updated_at);
    a("proyectos", r.proyectos);
}

void JsonMembers(JsonArchive& a, Configuracion_Proyecto& r)
{
    a("configuracion_id", r.configuracion_id);
    a("proyecto_id", r.proyecto_id);
}

void JsonMembers(JsonArchive& a, Proyecto_User& r)
{
    a("proyecto_id", r.proyecto_id);
    a("user_id", r.user_id);
}

void JsonMembers(JsonArchive& a, DataSyncronize& r)
{
    a("zonas", r.zonas);
    a("configuraciones_proyectos", r.configuraciones_proyectos);
    a("proyectos_users", r.proyectos_users);
}

void JsonMembers(JsonArchive& a, Configuracion& r)
{
    a("id", r.id);
    a("user_id", r.user_id);
    a("uuid", r.uuid);
    a("nombre", r.nombre);
    a("descripcion", r.descripcion);
    a("version", r.version);
    a("nombre_escena", r.nombre_escena);
    a("nombre_imagen", r.nombre_imagen);
    a("created_at", r.created_at);
    a("updated_at", r.updated_at);
}

void JsonMembers(JsonArchive& a, Configuraciones& r) { a("data", r.data); }

// No keys, so a list of three items keeps its length of three but none of the items' contents.
void JsonMembers(JsonArchive&, Item&) {}

void JsonMembers(JsonArchive& a, CustomLineData& r)
{
    a("id", r.id);
    a("name", r.name);
    a("remote", r.remote);
    // The item list cannot be none: null or no key leaves it empty.
    std::optional<std::vector<Item>> items;
    // Only writing copies the record's items out; when reading, the vector starts as none and the
    // archive alone decides whether there is a list.
    if (!a.reading())
        items = r.Items.Items();
    a("Items", items);
    // With no list read, the record keeps the items it already had.
    if (a.reading() && items) {
        // Built aside and then moved in, so the items read replace the old ones instead of being
        // added to them.
        ItemList read;
        for (Item& item : *items)
            read.Add(std::move(item));
        r.Items = std::move(read);
    }
}

void JsonMembers(JsonArchive& a, CustomLineDatas& r) { a("data", r.data); }

void JsonMembers(JsonArchive& a, RenameResponse& r)
{
    a("id", r.id);
    a("old_name", r.old_name);
    a("new_name", r.new_name);
}

void JsonMembers(JsonArchive& a, RenameResponseList& r) { a("renames", r.renames); }

void JsonMembers(JsonArchive& a, ProyectoAsignado& r) { a("ids", r.ids); }
