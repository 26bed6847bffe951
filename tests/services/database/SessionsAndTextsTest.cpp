// Stored sessions, the localization document and the numbered messages.

#include "tests/services/database/DatabaseFixture.h"

namespace {

using SessionsTest = DatabaseTest;

// Builds a session as it looks after a login. The token and isLogged are set on purpose, so that a
// test can show they do not come back from the stored row.
Session Login(std::int32_t id, const std::string& name, const std::string& encrypted, const std::string& profile)
{
    Session s;
    s.id = id;
    s.name = name;
    s.password = encrypted;
    s.profile = profile;
    s.lastSession = 1;
    s.isLogged = true;
    s.token = "not stored";
    return s;
}

TEST_F(SessionsTest, CachedSessionLeavesOneLastSessionPerDevice)
{
    service->CachedSession(Login(1, "ana@example.com", "enc-a", "editor"));
    service->CachedSession(Login(2, "ben@example.com", "enc-b", "cliente"));
    // Ana logs in a second time with a new password. Her row is updated rather than added, which
    // keeps two rows for three calls, and the last-session mark moves from Ben back to her.
    service->CachedSession(Login(1, "ana@example.com", "enc-a2", "editor"));
    auto rows = service->GetSession();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(db().ExecuteScalar("SELECT COUNT(*) FROM session WHERE LastSession = 1"), 1);
    auto last = service->GetLastSession();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, 1);
    EXPECT_EQ(last->password, "enc-a2");
    EXPECT_EQ(last->token, ""); // never stored
    EXPECT_FALSE(last->isLogged);
}

TEST_F(SessionsTest, ExistUserMatchesNameAndEncryptedPassword)
{
    service->CachedSession(Login(7, "ana@example.com", "enc-a", "editor"));
    // Name and password must both match, and the name is compared with its case: "ANA" does not
    // find "ana". An empty pair finds nothing either.
    const struct {
        const char* name;
        const char* password;
        bool found;
    } cases[] = {{"ana@example.com", "enc-a", true},
                 {"ana@example.com", "enc-b", false},
                 {"ANA@example.com", "enc-a", false},
                 {"", "", false}};
    for (const auto& c : cases) {
        auto row = service->ExistUser(c.name, c.password);
        EXPECT_EQ(row.has_value(), c.found) << c.name << " / " << c.password;
        if (row) {
            EXPECT_EQ(row->profile, "editor");
        }
    }
}

// A database without a login gives an empty result, not a default session.
TEST_F(SessionsTest, NoLastSessionOnAFreshFile) { EXPECT_FALSE(service->GetLastSession()); }

TEST_F(SessionsTest, LocalizationOfLanguageTwo)
{
    auto localization = service->GetLocalizationByLanguageId(2);
    ASSERT_TRUE(localization);
    EXPECT_EQ(localization->loc_languageid, 2);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // document begins with the items array.
    EXPECT_EQ(localization->loc_json.rfind("{\"items\":[", 0), 0u);
    EXPECT_FALSE(service->GetLocalizationByLanguageId(1));
}

TEST_F(SessionsTest, MessagesByLanguageAndCode)
{
    auto message = service->GetMessageByLanguageId(2, 3);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->msg_code, 3);
    // The text must keep its {0} placeholder, or there would be no place to put the argument.
    EXPECT_NE(message->msg_text.find("{0}"), std::string::npos);
    EXPECT_TRUE(service->GetMessageByLanguageId(2, 401));
    EXPECT_FALSE(service->GetMessageByLanguageId(2, 10));
    // Code 401 exists for language 2, so this miss shows that the language takes part in the
    // lookup.
    EXPECT_FALSE(service->GetMessageByLanguageId(1, 401));
}

} // namespace
