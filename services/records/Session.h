#pragma once

#include "services/records/User.h"

#include <cstdint>
#include <optional>
#include <string>

// A login of one user; the stored rows of table "Session" keep one per user
// that ever logged in online on the device. Columns: Id, User_Name,
// User_Password, Profile, LastSession. `isOnlineConnection` and `isLogged`
// are ignored by the database; `user`, `token` and `error` are never stored.
// Texts use the empty text for "none".
struct Session {
    std::int32_t id = 0;          // server user id; -1 means no user
    std::string name;             // the user name typed at login (an e-mail address)
    std::string password;         // only its encrypted text is ever stored
    std::string profile;          // as the server names it; not a JSON key
    std::int32_t lastSession = 0; // 1 on the row of the last online login; not a JSON key
    std::optional<User> user;     // the server's user record
    bool isOnlineConnection = false;
    bool isLogged = false;
    std::string token; // bearer token
    std::string error; // the server's refusal text

    // Takes the answer of the login request (nullptr: no answer). With an
    // answer: token, error and user from it; with a user, id from it unless
    // that is 0 and profile from it unless that is empty. Without: token,
    // error, name and password emptied, id -1; the profile stays.
    void SessionCached(const Session* reply);

    // Takes the answer of the authenticated-user request: with a user in it,
    // user, id and profile as in SessionCached; without, this session's
    // error becomes "Not User" and nothing else changes.
    void SessionUser(const Session& reply);

    // Takes the stored row found by the offline check (nullptr: none found):
    // id from it unless 0, profile unless empty; without a row, id -1.
    void SessionUserLocal(const Session* row);

    std::string ToString() const;
};
