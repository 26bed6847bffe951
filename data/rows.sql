-- Fixed rows of the packaged database. The localization document and the
-- messages are added from localization.json and messages.json.

-- The version row. Raise app_applicationversion with every release whose
-- packaged texts or structure change: a device carries its rows into the new
-- file only when this number is higher than the one in its own file.
-- app_databaseversion must stay above 10, or devices drop their rows.
INSERT INTO "Application" ("app_applicationversion", "app_databaseversion") VALUES ('11.2', '11.0');

INSERT INTO "Language" ("lan_id", "lan_name") VALUES (2, 'English');
