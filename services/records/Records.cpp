// Text renderings of the small records, for diagnostics.

#include "services/records/Application.h"
#include "services/records/Configuracion_Proyecto.h"
#include "services/records/Language.h"
#include "services/records/Localization.h"
#include "services/records/Message.h"
#include "services/records/Proyecto.h"
#include "services/records/Proyecto_User.h"
#include "services/records/User.h"
#include "services/records/Zona.h"

#include <sstream>

// A server link of configuration 7 to project 3 reads "[Configuracion_Proyecto:
// Configuracion_Id=7, Proyecto_Id=3, Local_Id=0]".
std::string Configuracion_Proyecto::ToString() const
{
    std::ostringstream out;
    out << "[Configuracion_Proyecto: Configuracion_Id=" << configuracion_id << ", Proyecto_Id=" << proyecto_id
        << ", Local_Id=" << local_id << "]";
    return out.str();
}

// Texts go in without quotes or escapes, so a nombre with a comma or bracket blurs the fields; the
// result is for reading, not for parsing.
std::string Proyecto::ToString() const
{
    std::ostringstream out;
    out << "[Proyecto: Id=" << id << ", Nombre=" << nombre << ", Zona_Id=" << zona_id << ", Created_At=" << created_at
        << ", Updated_At=" << updated_at << "]";
    return out.str();
}

// Prints the two ids as they are, without looking up the project or the user.
std::string Proyecto_User::ToString() const
{
    std::ostringstream out;
    out << "[Proyecto_User: Proyecto_Id=" << proyecto_id << ", User_Id=" << user_id << "]";
    return out.str();
}

// The projects are given by their count: two give "Proyectos=2", an empty list gives 0, and no
// list at all gives "none".
std::string Zona::ToString() const
{
    std::ostringstream out;
    out << "[Zona: Id=" << id << ", Nombre=" << nombre << ", Created_At=" << created_at
        << ", Updated_At=" << updated_at << ", Proyectos="
        << (proyectos ? std::to_string(proyectos->size()) : std::string("none")) << "]";
    return out.str();
}

// admin is a number and prints as one, such as "Admin=1"; an empty profile leaves nothing after
// "Profile=".
std::string User::ToString() const
{
    std::ostringstream out;
    out << "[User: Id=" << id << ", Name=" << name << ", Email=" << email << ", Profile=" << profile
        << ", Admin=" << admin << "]";
    return out.str();
}

// Both versions are already text and are joined as they stand; an empty one leaves its place
// blank.
std::string Application::ToString() const
{
    return "[Application: ApplicationVersion=" + app_applicationversion + ", DatabaseVersion=" + app_databaseversion
        + "]";
}

std::string Language::ToString() const
{
    return "[Language: Id=" + std::to_string(lan_id) + ", Name=" + lan_name + "]";
}

// Includes the whole JSON document, so the length of the result grows with loc_json.
std::string Localization::ToString() const
{
    return "[Localization: Id=" + std::to_string(loc_id) + ", Languageid=" + std::to_string(loc_languageid)
        + ", json=" + loc_json + "]";
}

// A "{0}" in the text is printed as it is, not filled with a name.
std::string Message::ToString() const
{
    return "[Message: Languageid=" + std::to_string(msg_languageid) + ", Code=" + std::to_string(msg_code)
        + ", Text=" + msg_text + "]";
}
