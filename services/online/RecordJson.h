#pragma once

#include "engine/io/JsonArchive.h"
#include "services/online/Configuraciones.h"
#include "services/online/CustomLineDatas.h"
#include "services/online/DataSyncronize.h"
#include "services/online/ProyectoAsignado.h"
#include "services/online/RenameResponseList.h"
#include "services/records/Configuracion.h"
#include "services/records/Configuracion_Proyecto.h"
#include "services/records/CustomLineData.h"
#include "services/records/Proyecto.h"
#include "services/records/Proyecto_User.h"
#include "services/records/Session.h"
#include "services/records/User.h"
#include "services/records/Zona.h"

// The JSON form of every record that crosses the wire to the configuration
// server (use through Json::Parse / Json::Write). Only a record's public
// members are keys; the device's own members never are:
// - Session: id, name, password, user, token, error (not profile,
//   lastSession, isOnlineConnection, isLogged);
// - Configuracion: every member but local_id, sincronizado, asignado and the
//   two byte arrays, so a record read from JSON keeps 0 and no bytes there and
//   today's date in a date it was not given;
// - Configuracion_Proyecto: configuracion_id, proyecto_id (local_id stays 0,
//   which marks the link as the server's);
// - CustomLineData: id, name, remote, Items; an item has no public member, so
//   each item is an empty object (the items travel as bytes of their own).
void JsonMembers(JsonArchive& a, User& r);
void JsonMembers(JsonArchive& a, Session& r);
void JsonMembers(JsonArchive& a, Proyecto& r);
void JsonMembers(JsonArchive& a, Zona& r);
void JsonMembers(JsonArchive& a, Configuracion_Proyecto& r);
void JsonMembers(JsonArchive& a, Proyecto_User& r);
void JsonMembers(JsonArchive& a, DataSyncronize& r);
void JsonMembers(JsonArchive& a, Configuracion& r);
void JsonMembers(JsonArchive& a, Configuraciones& r);
void JsonMembers(JsonArchive& a, Item& r);
void JsonMembers(JsonArchive& a, CustomLineData& r);
void JsonMembers(JsonArchive& a, CustomLineDatas& r);
void JsonMembers(JsonArchive& a, RenameResponse& r);
void JsonMembers(JsonArchive& a, RenameResponseList& r);
void JsonMembers(JsonArchive& a, ProyectoAsignado& r);
