/*
 * Checks which label a build badge shows for the address its REST client talks to, and when the
 * badge removes itself. Each scene test builds a hub and a badge object, runs a frame so the badge
 * can decide, then looks at the label or at whether the badge still exists. The hub has to be in
 * place before that frame, because the badge finds the address through it. One test skips the
 * scene and passes its own prefixes straight to the text function.
 */
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "services/devtools/_IntranetLocalBugs.h"
#include "services/hub/Managers.h"
#include "services/online/OnlineManager.h"
#include "tests/support/EngineTest.h"

#include <string>

namespace {

// The hub is reachable through statics of Managers, which outlive a scene. They are reset before
// and after each test so that no badge finds the hub of an earlier one.
class BuildBadgeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Managers::ResetStatics();
    }

    // A hub whose REST client talks to `baseAddress`.
    void Hub(const std::string& baseAddress)
    {
        GameObject* hub = GameObject::Create("Managers");
        Managers* managers = hub->AddComponent<Managers>();
        OnlineManager* online = hub->AddComponent<OnlineManager>();
        // The address is stored as a URL pattern, not as the bare base address, so the prefixes
        // are matched against the start of that pattern.
        online->url = OnlineManager::UrlPattern(baseAddress);
        managers->online = online;
    }

    _IntranetLocalBugs* Badge()
    {
        GameObject* go = GameObject::Create("BuildBadge");
        label = go->AddComponent<Text>();
        label->SetText("badge");
        return go->AddComponent<_IntranetLocalBugs>();
    }

    // Held as a Ref because the label can be destroyed together with its badge; a Ref then tests
    // false, as the checks on the badge rely on.
    Ref<Text> label;
};

struct BadgeCase {
    const char* baseAddress;
    const char* text; // empty: the badge goes
};

TEST_F(BuildBadgeTest, TellsTheServerKindFromTheBaseAddress)
{
    const BadgeCase cases[] = {
        {"http://127.0.0.1:8080", "Local Build"},
        {"http://localhost:5000/", "Local Build"},
        {"https://dev.vesk-config.example", "Development Build"},
        {"https://config.vesk.example", ""},
        {"https://config.vesk.example/dev.", ""}, // a prefix, not a substring
    };
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.baseAddress);
        // Each case needs an empty scene and no old hub, otherwise it could meet the badge or the
        // address of the case before it.
        FrameLoop::Reset();
        Managers::ResetStatics();
        Hub(c.baseAddress);
        Ref<_IntranetLocalBugs> badge = Badge();
        Frame();
        if (*c.text) {
            ASSERT_TRUE(badge);
            EXPECT_EQ(label->text(), c.text);
        } else {
            EXPECT_FALSE(badge) << "a production build shows no badge";
            EXPECT_EQ(FindGameObject("BuildBadge"), nullptr);
        }
    }
}

TEST_F(BuildBadgeTest, PrefixesComeFromTheSettings)
{
    DevToolsSettings settings;
    settings.localServerPrefixes = {"http://10.0.0.5"};
    settings.developmentServerPrefixes = {"https://staging."};
    EXPECT_EQ(_IntranetLocalBugs::BadgeText("http://10.0.0.5:8080/api/{0}", settings), "Local Build");
    EXPECT_EQ(_IntranetLocalBugs::BadgeText("https://staging.example/api/{0}", settings), "Development Build");
    EXPECT_EQ(_IntranetLocalBugs::BadgeText("http://127.0.0.1:8080/api/{0}", settings), "");
    EXPECT_EQ(_IntranetLocalBugs::BadgeText("https://dev.example/api/{0}", settings), "");
}

TEST_F(BuildBadgeTest, WithoutARestClientTheBadgeGoes)
{
    Ref<_IntranetLocalBugs> badge = Badge();
    Frame();
    EXPECT_FALSE(badge);
}

TEST_F(BuildBadgeTest, ABadgeThatStaysSurvivesSceneChanges)
{
    SceneManager::RegisterScene("Next", [] {});
    Hub("http://127.0.0.1:8080");
    Ref<_IntranetLocalBugs> badge = Badge();
    Frame();
    ASSERT_TRUE(badge);
    SceneManager::LoadScene("Next");
    Frames(2);
    // Confirms that the scene really changed, since the badge would trivially survive a load that
    // never took place.
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Next");
    EXPECT_TRUE(badge);
    EXPECT_EQ(label->text(), "Local Build");
}

} // namespace
