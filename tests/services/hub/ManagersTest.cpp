/*
 * Checks that the first hub registers itself in Managers::instance and outlives scene changes,
 * that a later hub removes itself without altering the registered one, and that Singleton finds
 * its component in the scene but does not make one. The hub and the singleton's cached lookup live
 * in static state, so the fixture resets the hub around each test and the singleton tests clear
 * the cache first. Scenes are registered as builder functions that run when LoadScene names them,
 * and a frame is run where a destruction has to take effect before the result is checked.
 */
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/HubBuilder.h"
#include "services/loader/LoaderManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/hub/Singleton.h"
#include "tests/support/EngineTest.h"

namespace {

// A hub that opens nothing: no folders, made-up encryption settings.
HubConfig TestConfig()
{
    HubConfig c;
    c.settings.passPhrase = "pass phrase for tests";
    c.settings.salt = "0123456789abcdef";
    c.settings.initialisationVector = "fedcba9876543210";
    return c;
}

class HubTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
    }
    void TearDown() override
    {
        // The engine goes down first and the statics are reset last, so nothing written during the
        // teardown carries over into the next test.
        EngineTest::TearDown();
        Managers::ResetStatics();
    }
};

// Counts its wakes, to see that a duplicate hub's other parts never start.
class ServiceProbe : public Behaviour {
public:
    // Static because the probe's own object goes away with the duplicate hub. It keeps its value
    // between tests, so a test sets it to zero before building its scene.
    static inline int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

TEST_F(HubTest, FirstHubRegistersAndSurvivesSceneChanges)
{
    SceneManager::RegisterScene("Upgrade", [] { BuildHub(TestConfig()); });
    SceneManager::RegisterScene("Other", [] {});
    SceneManager::LoadScene("Upgrade");
    Managers* hub = Managers::instance.get();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->sceneNames.get(), nullptr);
    EXPECT_EQ(hub->sceneNames->editorSceneName, "SceneEditor-Responsive");
    EXPECT_EQ(hub->sceneNames->userSceneName, "SceneUser-Responsive");
    EXPECT_EQ(hub->sceneNames->userSceneNameWebGL, "SceneUser-WebGL");
    SceneManager::LoadScene("Other");
    EXPECT_EQ(Managers::instance.get(), hub);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
}

TEST_F(HubTest, ASecondHubDestroysItselfAndLeavesTheFirstAsItWas)
{
    Managers* first = BuildHub(TestConfig());
    // Marks the first hub, so that a reset or replacement by the second one shows in the checks
    // below.
    first->isAppInitialized = true;
    Ref<SceneNames> firstNames = first->sceneNames;
    ServiceProbe::awakes = 0;

    SceneManager::RegisterScene("WithHub", [] {
        GameObject* dup = GameObject::Create("Managers");
        // The duplicate brings its own SceneNames, so if it overwrote the first hub's reference
        // the pointer comparison would fail.
        dup->AddComponent<SceneNames>();
        dup->AddComponent<Managers>();
        dup->AddComponent<ServiceProbe>(); // woken after the hub: must never run
    });
    SceneManager::LoadScene("WithHub");
    Frame();
    EXPECT_EQ(Managers::instance.get(), first);
    EXPECT_TRUE(first->isAppInitialized);
    EXPECT_EQ(first->sceneNames.get(), firstNames.get());
    EXPECT_EQ(ServiceProbe::awakes, 0);
    EXPECT_EQ(FindObjectsOfType<Managers>(true).size(), 1u);
}

TEST_F(HubTest, AHubMadeAfterTheRegisteredOneWasDestroyedRegisters)
{
    Managers* first = BuildHub(TestConfig());
    Destroy(first->gameObject());
    Frame();
    // The reference has to read as empty once the hub is destroyed; otherwise the next hub would
    // take itself for a duplicate.
    EXPECT_FALSE(Managers::instance);
    Managers* second = BuildHub(TestConfig());
    EXPECT_EQ(Managers::instance.get(), second);
}

TEST_F(HubTest, EditionChoosesTheDatabaseFileAndTheWindowScene)
{
    struct Case {
        bool viewer;
        const char* file;
        const char* scene;
    };
    for (const Case& c : {Case{true, "veskConfiguratorViewer.db", "UI-Windows-Viewer"},
                          Case{false, "veskConfigurator.db", "UI-Windows"}}) {
        Managers::isViewer = c.viewer;
        EXPECT_EQ(Managers::DatabaseFileName(), c.file);
        EXPECT_EQ(Managers::WindowSceneName(), c.scene);
    }
}

// A type of its own gives the template separate statics, so clearing this cache touches no other
// singleton.
class SceneManagerProbe : public Singleton<SceneManagerProbe> {};

TEST_F(HubTest, SingletonFindsButNeverCreates)
{
    SceneManagerProbe::ResetCache();
    SceneManager::RegisterScene("Empty", [] {});
    SceneManager::RegisterScene("WithManager", [] { GameObject::Create("m")->AddComponent<SceneManagerProbe>(); });

    SceneManager::LoadScene("Empty");
    // Asked twice because a first miss must neither create the component nor change the next
    // answer.
    EXPECT_EQ(SceneManagerProbe::Instance(), nullptr);
    EXPECT_EQ(SceneManagerProbe::Instance(), nullptr);
    EXPECT_TRUE(FindObjectsOfType<SceneManagerProbe>(true).empty());

    SceneManager::LoadScene("WithManager");
    // Held as a Ref, which turns false when the object is destroyed. A raw pointer could not be
    // tested after the next load.
    Ref<SceneManagerProbe> first = SceneManagerProbe::Instance();
    ASSERT_TRUE(first);
    SceneManager::LoadScene("WithManager");
    EXPECT_FALSE(first); // the old scene's manager is gone
    // The cached object died with the old scene, so Instance has to look again instead of
    // returning it.
    SceneManagerProbe* second = SceneManagerProbe::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, FindObjectOfType<SceneManagerProbe>());

    DestroyImmediate(second->gameObject());
    EXPECT_EQ(SceneManagerProbe::Instance(), nullptr);
}

TEST_F(HubTest, SingletonDestroysALaterDuplicate)
{
    SceneManagerProbe::ResetCache();
    SceneManagerProbe* first = GameObject::Create("a")->AddComponent<SceneManagerProbe>();
    // Refers to the game object and not the component, because the whole duplicate object must go.
    Ref<GameObject> dup = GameObject::Create("b");
    dup->AddComponent<SceneManagerProbe>();
    Frame();
    EXPECT_FALSE(dup);
    EXPECT_EQ(SceneManagerProbe::Instance(), first);
}

} // namespace
