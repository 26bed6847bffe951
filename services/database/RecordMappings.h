/*
 * Makes the per-type mappings known to the templates of SQLiteConnection, which look them up
 * through MappingOf. C++ requires an explicit specialisation to be declared before the first use
 * that would instantiate it, in each source file with such a use. A new record type therefore
 * needs its declaration here as well as its definition.
 */
#pragma once

// The table of every stored record type. Include this wherever a record is
// read or written through SQLiteConnection.

#include "services/database/StoredCustomLine.h"
#include "services/database/TableMapping.h"
#include "services/records/Application.h"
#include "services/records/Configuracion.h"
#include "services/records/Configuracion_Proyecto.h"
#include "services/records/CustomLineData.h"
#include "services/records/Language.h"
#include "services/records/Localization.h"
#include "services/records/Message.h"
#include "services/records/Proyecto.h"
#include "services/records/Proyecto_User.h"
#include "services/records/Session.h"
#include "services/records/Zona.h"

template <> const TableMapping<Configuracion>& MappingOf<Configuracion>();
template <> const TableMapping<Configuracion_Proyecto>& MappingOf<Configuracion_Proyecto>();
template <> const TableMapping<Proyecto>& MappingOf<Proyecto>();
template <> const TableMapping<Proyecto_User>& MappingOf<Proyecto_User>();
template <> const TableMapping<Zona>& MappingOf<Zona>();
// This type and StoredCustomLine map the same table, custom_lines: this one decodes ItemsData
// while reading, the other carries the bytes unchanged in both directions.
template <> const TableMapping<CustomLineData>& MappingOf<CustomLineData>();
template <> const TableMapping<StoredCustomLine>& MappingOf<StoredCustomLine>();
template <> const TableMapping<Session>& MappingOf<Session>();
template <> const TableMapping<Application>& MappingOf<Application>();
template <> const TableMapping<Language>& MappingOf<Language>();
template <> const TableMapping<Localization>& MappingOf<Localization>();
template <> const TableMapping<Message>& MappingOf<Message>();
