#include "tests/windows/edit/EditTabFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

namespace {

// View and Edit on a row of the edit list, clicked through the pointer, when
// the scene they open cannot be had: the list stays, usable, and says so.
class RowSceneChangeTest : public EditTabTest {
protected:
    static Vector2 CentreOf(GameObject* go)
    {
        Vector3 c[4];
        RectTransform::Of(go)->GetWorldCorners(c);
        return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }
    void ClickAt(Vector2 p)
    {
        Input::feed().pointer = p;
        Frame();
        Input::feed().SetMouseButton(0, true);
        Frame();
        Input::feed().SetMouseButton(0, false);
        Frame();
    }
    static GameObject* RowPart(Ticket* row, const std::string& name)
    {
        Transform* t = row->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    GameObject* LoadingCanvas() { return hub->loader->LoadingCanvasReference.get(); }
    // Steps frames until the loader is idle and the loading animation had time to end.
    void SettleLoader()
    {
        for (int i = 0; i < 100 && hub->loader->changing(); ++i)
            Frame();
        Frames(15);
    }
};

TEST_F(RowSceneChangeTest, ViewAndEditOfASceneThatCannotOpenKeepTheListAndShowANotice)
{
    struct Case {
        const char* button;
        bool editor;
        bool builderThrows;
        int notice;
    };
    const Case cases[] = {
        {"ViewButton", false, false, LoaderManager::kSceneNotAvailableMessage},
        {"EditButton", true, false, LoaderManager::kSceneNotAvailableMessage},
        {"ViewButton", false, true, LoaderManager::kSceneFailedMessage},
        {"EditButton", true, true, LoaderManager::kSceneFailedMessage},
    };
    StoreLocal("Plant A", 2);
    StoreLocal("Plant B", 4);
    LogCapture log;
    OpenTab();
    ASSERT_EQ(Rows().size(), 2u);
    const std::string activeScene = SceneManager::GetActiveScene().name();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.builderThrows ? ", builder throws" : ", not registered"));
        const std::string& target = c.editor ? hub->sceneNames->editorSceneName : hub->sceneNames->userSceneName;
        if (c.builderThrows)
            SceneManager::RegisterScene(target, [] {
                GameObject::Create("HalfBuilt");
                throw std::runtime_error("the scene's models are missing");
            });
        Ref<EventSystem> events = EventSystem::current();
        ASSERT_TRUE(events);
        const int panelHolders = hub->loader->waitPanelCounter;
        Ticket* row = Rows()[1];
        GameObject* button = RowPart(row, c.button);
        ASSERT_NE(button, nullptr);

        // A registered scene starts a real change, which switches input off
        // from inside the click.
        ClickAt(CentreOf(button));
        SettleLoader();

        EXPECT_EQ(SceneManager::GetActiveScene().name(), activeScene);
        EXPECT_TRUE(WindowsTest::Shown(kEdit));
        EXPECT_EQ(RowNames(), (std::vector<std::string>{"Plant A", "Plant B"}));
        EXPECT_EQ(FindGameObject("HalfBuilt"), nullptr);
        EXPECT_FALSE(LoadingCanvas()->activeSelf());
        EXPECT_FALSE(hub->loader->waitingPanelReference->activeSelf());
        EXPECT_EQ(hub->loader->waitPanelCounter, panelHolders);
        EXPECT_EQ(EventSystem::current(), events.get());
        EXPECT_TRUE(NoticeShows(c.notice));
        EXPECT_TRUE(log.Contains(LogLevel::Error, target));
        ASSERT_TRUE(sessions().CurrentConfiguracion());
        EXPECT_EQ(sessions().CurrentConfiguracion()->nombre, "Plant B");

        // The pointer still reaches the window: the notice closes through its button.
        ClickAt(CentreOf(notice()->transform()->Find("Panel/Buttons/ButtonAccept")->gameObject()));
        EXPECT_FALSE(notice()->gameObject()->activeSelf());
    }
    // The list still takes clicks: Delete on the first row asks about it.
    ClickAt(CentreOf(RowPart(Rows()[0], "DeleteButton")));
    EXPECT_TRUE(QuestionShown());
}

// Add stores the new configuration and would open it in the editor; when
// the editor cannot open, the list shows the stored configuration in its place.
TEST_F(RowSceneChangeTest, AnAddedConfigurationIsListedWhenTheEditorCannotOpen)
{
    StoreLocal("Plant B");
    LogCapture log;
    OpenTab();
    ClickAt(CentreOf(add()->gameObject()));
    ASSERT_TRUE(create()->gameObject()->activeSelf());
    create()->nameInputFieldReference->SetText("Plant A");
    ClickAt(CentreOf(create()->transform()->Find("Panel/Body/CreateButton")->gameObject()));
    SettleLoader();

    EXPECT_FALSE(create()->gameObject()->activeSelf());
    EXPECT_TRUE(NoticeShows(LoaderManager::kSceneNotAvailableMessage));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Plant A", "Plant B"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Plant A", "Plant B"}));
    ASSERT_TRUE(sessions().CurrentConfiguracion());
    EXPECT_EQ(sessions().CurrentConfiguracion()->nombre, "Plant A");
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    EXPECT_FALSE(hub->loader->waitingPanelReference->activeSelf());
    EXPECT_FALSE(LoadingCanvas()->activeSelf());
    EXPECT_EQ(data().transactionDepth(), 0u);
}

} // namespace
