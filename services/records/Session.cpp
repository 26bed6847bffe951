/*
 * Merges login answers, user answers and stored rows into one running session, and prints it. An
 * id of 0 and an empty profile count as not given, so they do not overwrite known values.
 */
#include "services/records/Session.h"

#include <sstream>

namespace {

void TakeUser(Session& session, const User& user)
{
    // With session id 5, a user with id 0 and profile "editor" gives id 5 and profile "editor".
    if (user.id != 0)
        session.id = user.id;
    if (!user.profile.empty())
        session.profile = user.profile;
}

} // namespace

void Session::SessionCached(const Session* reply)
{
    if (!reply) {
        token.clear();
        error.clear();
        name.clear();
        password.clear();
        id = -1;
        return;
    }
    token = reply->token;
    error = reply->error;
    // A reply without a user clears the earlier user, while id and profile stay.
    user = reply->user;
    if (user)
        TakeUser(*this, *user);
}

void Session::SessionUser(const Session& reply)
{
    if (!reply.user) {
        error = "Not User";
        return;
    }
    // token and error keep their values here.
    user = reply.user;
    TakeUser(*this, *user);
}

void Session::SessionUserLocal(const Session* row)
{
    if (!row) {
        id = -1;
        return;
    }
    if (row->id != 0)
        id = row->id;
    if (!row->profile.empty())
        profile = row->profile;
}

std::string Session::ToString() const
{
    // The password is left out on purpose: this text goes to the log.
    std::ostringstream out;
    // For the token, only whether one is set is shown.
    out << "[Session: Id=" << id << ", User_Name=" << name << ", Profile=" << profile
        << ", LastSession=" << lastSession << ", isOnlineConnection=" << isOnlineConnection
        << ", isLogged=" << isLogged << ", User=" << (user ? user->ToString() : std::string("none"))
        << ", Token=" << (token.empty() ? "none" : "(set)") << ", Error=" << error << "]";
    return out.str();
}
