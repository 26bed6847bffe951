#pragma once

#include <string>

// The version row of a database file (the first row of table "Application"):
// both values are decimal numbers as text.
struct Application {
    std::string app_applicationversion; // version of the application that packaged the file
    std::string app_databaseversion;    // version of the file's structure

    std::string ToString() const;
};
