-- Tables of the device database. Every column is declared with the exact
-- spelling of the record property it fills: result columns are matched to
-- properties by that declared name, letter case included.

CREATE TABLE "Configuracion" (
  "Local_Id" integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  "Sincronizado" integer,
  "Asignado" integer,
  "Id" integer,
  "User_Id" integer,
  "Uuid" varchar,
  "Nombre" varchar,
  "Descripcion" varchar,
  "Version" integer,
  "Binario_Escena" blob,
  "Nombre_Escena" varchar,
  "Binario_Imagen" blob,
  "Nombre_Imagen" varchar,
  "Created_At" varchar,
  "Updated_At" varchar
);

-- A link from the server has Local_Id 0 and the server id in Configuracion_Id;
-- a link made on the device has Configuracion_Id 0 and the local key.
CREATE TABLE "Configuracion_Proyecto" (
  "Configuracion_Id" integer,
  "Proyecto_Id" integer,
  "Local_Id" integer
);

CREATE TABLE "Proyecto" (
  "Id" integer,
  "Nombre" varchar,
  "Zona_Id" integer,
  "Created_At" varchar,
  "Updated_At" varchar
);

CREATE TABLE "Proyecto_User" (
  "Proyecto_Id" integer,
  "User_Id" integer
);

CREATE TABLE "Zona" (
  "Id" integer,
  "Nombre" varchar,
  "Created_At" varchar,
  "Updated_At" varchar
);

CREATE TABLE "Session" (
  "Id" integer PRIMARY KEY NOT NULL UNIQUE,
  "User_Name" varchar,
  "User_Password" varchar,
  "Profile" varchar,
  "LastSession" integer
);

CREATE TABLE "custom_lines" (
  "Name" varchar,
  "Id" varchar,
  "Remote" integer,
  "ItemsData" blob
);

-- The first row is the version row; both values are decimal numbers as text.
CREATE TABLE "Application" (
  "app_applicationversion" varchar PRIMARY KEY NOT NULL,
  "app_databaseversion" varchar
);

CREATE TABLE "Language" (
  "lan_id" integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  "lan_name" varchar
);

CREATE TABLE "Localization" (
  "loc_id" integer PRIMARY KEY AUTOINCREMENT NOT NULL,
  "loc_languageid" integer,
  "loc_json" varchar
);

CREATE TABLE "Message" (
  "msg_languageid" integer NOT NULL,
  "msg_code" integer NOT NULL,
  "msg_text" varchar,
  PRIMARY KEY ("msg_languageid", "msg_code")
);

-- The lists of a client and the link look-ups read these columns.
CREATE INDEX "Configuracion_Proyecto_Proyecto_Id" ON "Configuracion_Proyecto" ("Proyecto_Id");
CREATE INDEX "Configuracion_Proyecto_Local_Id" ON "Configuracion_Proyecto" ("Local_Id");
CREATE INDEX "Configuracion_Id" ON "Configuracion" ("Id");
