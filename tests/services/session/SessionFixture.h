#pragma once

#include "services/LayoutRecord.h"
#include "tests/support/ServerFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Stored forms under TestSettings, from the openssl command line:
//   printf 'editor-pass\0\0\0\0\0' | openssl enc -aes-128-cbc -nopad -base64 -A
//     -K bf383713ffe616ffceb707b78da02ccc -iv 69762d666f722d74657374732d303136
inline constexpr const char* kEditorPasswordStored = "hAbVaLrPJChE5ubrQiiv/g==";
inline constexpr const char* kClientePasswordStored = "raL6oEXe3iAuW62Nq/V0zw==";

// The hub of the chosen edition around a reference server of its own.
class SessionTest : public ServerTest {
protected:
    Session& session() { return SessionManager::session; }
    SessionManager& sessions() { return hub->sessions(); }
    DataService& dataService() { return hub->data(); }
    SQLiteConnection& db() { return hub->db(); }
    std::string Message(int code) { return hub->managers->messages->GetMessage(code); }

    std::int64_t Count(const std::string& sql) { return db().ExecuteScalar(sql).value_or(-1); }

    struct LoginResult {
        int calls = 0;
        std::optional<Error> error;
        bool ok() const { return calls == 1 && !error; }
    };

    // Logs in through the session manager and waits for the one result.
    LoginResult Login(const std::string& user, const std::string& password)
    {
        LoginResult result;
        sessions().LoginSession(user, password, [&result](const std::optional<Error>& e) {
            ++result.calls;
            result.error = e;
        });
        EXPECT_TRUE(FramesUntil([&] { return result.calls > 0; })) << "no login result";
        Frames(2); // a second result would show here
        return result;
    }

    LoginResult LoginEditor() { return Login(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD); }
};

class SessionViewerTest : public SessionTest {
protected:
    bool ViewerEdition() const override { return true; }
};
