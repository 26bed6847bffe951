/*
 * Gives the placement tests an open editor, a catalogue kind with a known body, and helpers that
 * drive it through pointer and key input. Input goes into the shared Input::feed() and takes
 * effect when Frame() runs, so the helpers change the feed and then step frames. World positions
 * pass through the active camera to become screen points. OpenLayout has to come before Items()
 * and the helpers built on it, since these reach the editor through GeneralManager::Instance().
 */
#pragma once

#include "editor/CategoryManager.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "tests/editor/EditorFixture.h"
#include "tests/windows/UserHands.h"
#include "tests/support/SampleLayout.h"

#include <vector>

// An equipment kind that remembers what the item manager told it.
class RecordingItem : public Item_Info {
public:
    Visibility lastVisibility = Visibility::VISIBLE;
    int visibilityCalls = 0;
    void CoversVisibility(Visibility visibility) override
    {
        lastVisibility = visibility;
        ++visibilityCalls;
    }
};

// The editor opened on a 100 x 60 m layout (the floor fills the lower part
// of the view, the sky the upper part), with a user's hands on the pointer
// and keys. Blocks (kind 0) record what they are told.
class PlacementTest : public EditorTest {
protected:
    static constexpr int kBlock = 0;

    // The kind is registered after the base set-up and cleared before the base tear-down, so its
    // entry lives only within the span of one test.
    void SetUp() override
    {
        EditorTest::SetUp();
        ItemModelRegistry::Register(kBlock, [](Transform* parent) {
            GameObject* root = GameObject::Create("Block", parent);
            root->layer = Layers::NameToLayer("Item");
            // The box is 2 x 1 x 2 m with its centre half a metre up, so it spans y 0 to 1 and
            // stands on the floor. Expected contact counts in the tests rest on these sizes.
            root->AddComponent<BoxCollider>(Vector3(0.0f, 0.5f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
            RecordingItem* info = root->AddComponent<RecordingItem>();
            info->itemType = ItemType::BLOQUE;
            info->ItemName("Block");
            info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{2, 1}));
            info->ItemParameterNames(std::make_shared<std::vector<ItemText>>());
            return root;
        });
    }
    void TearDown() override
    {
        ItemModelRegistry::Clear();
        EditorTest::TearDown();
    }

    static SaveData Layout(int width = 100, int depth = 60)
    {
        return SampleLayout(width, depth);
    }

    GeneralManager& OpenLayout(const SaveData& d = Layout())
    {
        // The stored record is kept so that a test can read back through Config() what the editor
        // wrote.
        _config = Store(SerializeSaveData(d));
        GeneralManager& m = Open(_config);
        Frames(5);
        return m;
    }
    ItemManager& Items() { return *GeneralManager::Instance()->itemManager; }
    Configuracion& Config() { return _config; }

    // ---- the user's hands ----
    UserHands Hands()
    {
        return UserHands([this] { Frame(0.02f); });
    }
    // Holds for the camera as it stands now; work the point out again after the view changes.
    Vector2 ScreenOf(const Vector3& world)
    {
        Camera* camera = Items().editorCamera->currentActiveCamera.get();
        const Vector3 s = camera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    void PointAt(const Vector3& world)
    {
        Input::feed().pointer = ScreenOf(world);
        Frame(0.02f);
        Frame(0.02f); // the physics step between frames reports the ghost's contacts
    }
    // Position, press and release each get their own frame, so the editor sees a separate press
    // and release rather than one merged change.
    void ClickScreen(Vector2 p, int button = 0)
    {
        Input::feed().pointer = p;
        Frame(0.02f);
        Input::feed().SetMouseButton(button, true);
        Frame(0.02f);
        Input::feed().SetMouseButton(button, false);
        Frame(0.02f);
    }
    void ClickWorld(const Vector3& world, int button = 0)
    {
        // Brings the ghost and its contact count up to date at the spot before the press is
        // judged.
        PointAt(world);
        ClickScreen(ScreenOf(world), button);
    }
    void Key(KeyCode key)
    {
        Input::feed().SetKey(key, true);
        Frame(0.02f);
        Input::feed().SetKey(key, false);
        Frame(0.02f);
    }
    // The feed keeps the key as set, so a caller that holds a key must release it with a second
    // call.
    void Hold(KeyCode key, bool held)
    {
        Input::feed().SetKey(key, held);
        Frame(0.02f);
    }

    // ---- the scene's controls ----
    GameObject* Named(const std::string& name)
    {
        for (Transform* t : {Items().itemPanel->transform(), Items().moveModeToggle->transform()->parent()})
            if (Transform* found = t->Find(name))
                return found->gameObject();
        return nullptr;
    }
    Toggle* CatalogueToggle(int type) { return Named("Item" + std::to_string(type))->GetComponent<Toggle>(); }
    // Opens the category of `type` and clicks its toggle.
    void PickKind(int type)
    {
        CategoryManager* categories = Items().itemPanel->GetComponent<CategoryManager>();
        if (!CatalogueToggle(type)->gameObject()->activeSelf()) {
            // An open category hides the category buttons, so an inactive first button means going
            // back before another category can be picked.
            if (!categories->categoryButtonList.front()->activeSelf())
                Hands().Click(categories->backButton.get());
            // The kind number does not tell its category, so the lists are searched for the
            // toggle's object.
            for (int n = 0; n < CategoryManager::kCategoryCount; ++n)
                for (const Ref<GameObject>& item : *categories->Category(n))
                    if (item.get() == CatalogueToggle(type)->gameObject())
                        Hands().Click(Named("Category" + std::to_string(n)));
        }
        Hands().Click(CatalogueToggle(type)->gameObject());
    }
    void ClickControl(Toggle* t) { Hands().Click(t->gameObject()); }
    void ClickControl(Button* b) { Hands().Click(b->gameObject()); }

    std::vector<GameObject*> PlacedItems()
    {
        std::vector<GameObject*> out;
        for (const auto& entry : Items().itemDictionary)
            out.push_back(entry.item.get());
        return out;
    }

private:
    Configuracion _config;
};
