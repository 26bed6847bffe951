/*
 * Builds, for each record type, the one table description that SQLiteConnection uses to turn
 * records into rows and back. Each specialisation fills a mapping inside a lambda that runs on the
 * first call, keeps it as a static and returns a reference, so column pointers taken from it stay
 * valid. The order of the column calls sets the order in which writes bind their parameters, while
 * reads match result columns by name. Key flags decide what an insert leaves out and what an
 * update binds last.
 */
#include "services/database/RecordMappings.h"

// Columns in the order of each record's properties. Configuracion's Uuid
// comes before the two name properties, which are derived from it.

template <>
const TableMapping<Configuracion>& MappingOf<Configuracion>()
{
    static const TableMapping<Configuracion> mapping = [] {
        using C = Configuracion;
        TableMapping<C> m("Configuracion");
        // Insert leaves Local_Id out and writes the new row id into it afterwards, so Sincronizado
        // is parameter 1 there. Update binds the 14 other columns first and Local_Id as parameter
        // 15. The two name properties discard the stored text when read and call their setters
        // instead. Rows are filled in result column order, so a hand-written SELECT must also list
        // Uuid before them.
        m.Int("Local_Id", &C::local_id, PRIMARY_KEY | AUTOINCREMENT)
            .Int("Sincronizado", &C::sincronizado)
            .Int("Asignado", &C::asignado)
            .Int("Id", &C::id)
            .Int("User_Id", &C::user_id)
            .Text("Uuid", &C::uuid)
            .Text("Nombre", &C::nombre)
            .Text("Descripcion", &C::descripcion)
            .Int("Version", &C::version)
            .Bytes("Binario_Escena", &C::binario_escena)
            .Property(
                "Nombre_Escena",
                [](const C& r, Statement& s, int i) { s.BindTextCopy(i, r.Nombre_Escena()); },
                [](C& r, const Statement&, int) { r.SetNombre_Escena(); })
            .Bytes("Binario_Imagen", &C::binario_imagen)
            .Property(
                "Nombre_Imagen",
                [](const C& r, Statement& s, int i) { s.BindTextCopy(i, r.Nombre_Imagen()); },
                [](C& r, const Statement&, int) { r.SetNombre_Imagen(); })
            .Text("Created_At", &C::created_at)
            .Text("Updated_At", &C::updated_at);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Configuracion_Proyecto>& MappingOf<Configuracion_Proyecto>()
{
    static const TableMapping<Configuracion_Proyecto> mapping = [] {
        using C = Configuracion_Proyecto;
        TableMapping<C> m("Configuracion_Proyecto");
        // Local_Id carries no key flag here, so Insert stores the caller's value as parameter 3
        // and writes nothing back.
        m.Int("Configuracion_Id", &C::configuracion_id).Int("Proyecto_Id", &C::proyecto_id).Int("Local_Id", &C::local_id);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Proyecto>& MappingOf<Proyecto>()
{
    static const TableMapping<Proyecto> mapping = [] {
        using P = Proyecto;
        TableMapping<P> m("Proyecto");
        // Id has no autoincrement flag, so Insert stores the value already in the record.
        m.Int("Id", &P::id)
            .Text("Nombre", &P::nombre)
            .Int("Zona_Id", &P::zona_id)
            .Text("Created_At", &P::created_at)
            .Text("Updated_At", &P::updated_at);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Proyecto_User>& MappingOf<Proyecto_User>()
{
    static const TableMapping<Proyecto_User> mapping = [] {
        TableMapping<Proyecto_User> m("Proyecto_User");
        m.Int("Proyecto_Id", &Proyecto_User::proyecto_id).Int("User_Id", &Proyecto_User::user_id);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Zona>& MappingOf<Zona>()
{
    static const TableMapping<Zona> mapping = [] {
        TableMapping<Zona> m("Zona");
        m.Int("Id", &Zona::id)
            .Text("Nombre", &Zona::nombre)
            .Text("Created_At", &Zona::created_at)
            .Text("Updated_At", &Zona::updated_at);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<CustomLineData>& MappingOf<CustomLineData>()
{
    // ItemsData can only be written (it decodes into Items), so custom lines
    // are read through this mapping but written by explicit statements.
    static const TableMapping<CustomLineData> mapping = [] {
        TableMapping<CustomLineData> m("custom_lines");
        // The empty writer for ItemsData makes Insert throw a misuse error at the fourth column,
        // before the statement runs. The reader gets a view of SQLite's own memory, so
        // SetItemsData must take what it needs during the call. When it throws something other
        // than DatabaseError, QuerySkippingBadRows leaves out just that row.
        m.Text("Name", &CustomLineData::name)
            .Text("Id", &CustomLineData::id)
            .Bool("Remote", &CustomLineData::remote)
            .Property("ItemsData", {},
                      [](CustomLineData& r, const Statement& s, int i) { r.SetItemsData(s.BlobView(i)); });
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<StoredCustomLine>& MappingOf<StoredCustomLine>()
{
    static const TableMapping<StoredCustomLine> mapping = [] {
        TableMapping<StoredCustomLine> m("custom_lines");
        // Keeps ItemsData as raw bytes, which gives each column a writer as well as a reader: rows
        // can be inserted or compared without decoding.
        m.Text("Name", &StoredCustomLine::name)
            .Text("Id", &StoredCustomLine::id)
            .Bool("Remote", &StoredCustomLine::remote)
            .Bytes("ItemsData", &StoredCustomLine::itemsData);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Session>& MappingOf<Session>()
{
    static const TableMapping<Session> mapping = [] {
        TableMapping<Session> m("Session");
        // A key without autoincrement is bound by Insert like the rest, so the caller chooses Id.
        // Update binds the other four as parameters 1 to 4 and Id as 5.
        m.Int("Id", &Session::id, PRIMARY_KEY | UNIQUE)
            .Text("User_Name", &Session::name)
            .Text("User_Password", &Session::password)
            .Text("Profile", &Session::profile)
            .Int("LastSession", &Session::lastSession);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Application>& MappingOf<Application>()
{
    // The key is text, so nothing is ever generated for it; the program
    // reads this table and never writes it.
    static const TableMapping<Application> mapping = [] {
        TableMapping<Application> m("Application");
        m.Text("app_applicationversion", &Application::app_applicationversion, PRIMARY_KEY)
            .Text("app_databaseversion", &Application::app_databaseversion);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Language>& MappingOf<Language>()
{
    static const TableMapping<Language> mapping = [] {
        TableMapping<Language> m("Language");
        m.Int("lan_id", &Language::lan_id, PRIMARY_KEY | AUTOINCREMENT).Text("lan_name", &Language::lan_name);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Localization>& MappingOf<Localization>()
{
    static const TableMapping<Localization> mapping = [] {
        TableMapping<Localization> m("Localization");
        // Insert binds loc_languageid as 1 and loc_json as 2; InsertOrReplace also binds loc_id,
        // which moves them to 2 and 3.
        m.Int("loc_id", &Localization::loc_id, PRIMARY_KEY | AUTOINCREMENT)
            .Int("loc_languageid", &Localization::loc_languageid)
            .Text("loc_json", &Localization::loc_json);
        return m;
    }();
    return mapping;
}

template <>
const TableMapping<Message>& MappingOf<Message>()
{
    // Both numbers together name a message; the mapping's single-key actions
    // (update and delete by key) are not used for this table.
    static const TableMapping<Message> mapping = [] {
        TableMapping<Message> m("Message");
        // Neither key is autoincrement, so Insert binds all three columns. An update would keep
        // both keys out of the values yet bind just one at the end, which cannot single out a
        // message.
        m.Int("msg_languageid", &Message::msg_languageid, PRIMARY_KEY)
            .Int("msg_code", &Message::msg_code, PRIMARY_KEY)
            .Text("msg_text", &Message::msg_text);
        return m;
    }();
    return mapping;
}
