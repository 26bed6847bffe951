#pragma once

#include "tests/app/EditorWindowFixture.h"

#include "editor/ItemManager.h"
#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "editor/items/Item_Info.h"
#include "engine/input/Screen.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Equipment in the real window: each kind picked from its catalogue
// category and dropped with the pointer, changed by hand (edit panel,
// settings panel, deletion), played, saved with Ctrl+S, and found again,
// kind, pose, parameters and child items, after Exit and Edit; each drawn
// otherwise than its stand-in box would be.
class EquipmentWalkTest : public EditorScreenshotTest {
protected:
    struct Placement {
        const char* category;
        int type;
        Vector3 spot;
        // Snapped 15-degree turns to the right (Z) before the drop.
        int turns = 0;
    };

    // What the user does to one placed item, and what its rebuilt model must
    // show afterwards; `rebuilt` runs after the change and again on the item
    // found after Exit and Edit, with the item's drawn box from before the
    // change. A change without `rebuilt` is a deletion: the item is gone
    // after reopening.
    using ByHand = std::function<void(GeneralManager*, GameObject*)>;
    struct Change {
        std::size_t placement;
        ByHand byHand;
        std::function<void(GameObject* item, const Bounds& before)> rebuilt;
    };

    struct Plan {
        std::vector<Placement> placements;
        std::string shotName;
        std::vector<Change> changes;
        // Runs once the changes are made, before Play.
        std::function<void(ItemManager*)> beforePlay;
        // Runs once the items have played 1.5 s.
        std::function<void(ItemManager*)> whilePlaying;
        // Layout settings typed instead of AddAndLayOut's.
        Settings layout;
    };

    // ---- the user's steps ----

    // Drops one item of each placement from the catalogue with the pointer;
    // the placed items in order (each with its child items, if it makes any).
    std::vector<GameObject*> PlaceAll(GeneralManager* m, const std::vector<Placement>& placements)
    {
        std::vector<GameObject*> placed;
        ItemManager* items = m->itemManager.get();
        for (const Placement& p : placements) {
            SCOPED_TRACE(p.type);
            if (Shown("BackButton"))
                ClickShown("BackButton");
            ClickShown(p.category);
            ClickShown("Item" + std::to_string(p.type));
            if (!items->CurrentGhostItem()) {
                ADD_FAILURE() << "no ghost for kind " << p.type;
                return placed;
            }
            if (p.turns > 0) {
                Press(KeyCode::T);
                for (int i = 0; i < p.turns; ++i)
                    Press(KeyCode::Z);
            }
            std::vector<std::string> before;
            for (const auto& entry : items->itemDictionary)
                before.push_back(entry.key);
            Input::feed().pointer = ScreenOf(m, p.spot);
            Run(0.3f);
            ClickAt(ScreenOf(m, p.spot));
            Press(KeyCode::ESCAPE);
            if (p.turns > 0)
                Press(KeyCode::T);
            EXPECT_EQ(items->CurrentGhostItem(), nullptr);
            GameObject* dropped = nullptr;
            for (const auto& entry : items->itemDictionary)
                if (std::find(before.begin(), before.end(), entry.key) == before.end()
                    && entry.item->GetComponent<Item_Info>()->ItemParentGUID().empty())
                    dropped = entry.item.get();
            if (!dropped) {
                ADD_FAILURE() << "kind " << p.type << " was not dropped at the pointer";
                return placed;
            }
            placed.push_back(dropped);
        }
        return placed;
    }

    // Selects `item` with the pointer in the editor's edit mode (its tool
    // bar toggle), does `inPanel` in the edit panel that opens, confirms
    // with the panel's OK button and goes back to the move mode.
    void EditInPanel(GeneralManager* m, GameObject* item, const std::function<void()>& inPanel)
    {
        ItemManager* items = m->itemManager.get();
        ClickShown("EditModeToggle");
        ASSERT_EQ(items->CurrentMode(), EditorMode::EDIT);
        ClickItem(m, item);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(RunUntil([] { return Shown("ItemEditPanel") != nullptr; }, 1.0f));
        inPanel();
        if (HasFatalFailure())
            return;
        ClickShown("OkButton");
        Run(0.2f);
        EXPECT_EQ(Shown("ItemEditPanel"), nullptr);
        EXPECT_EQ(items->CurrentPickedObject(), nullptr);
        ClickShown("MoveModeToggle");
        EXPECT_EQ(items->CurrentMode(), EditorMode::MOVE);
    }

    // The parameter's field retyped: clicked, Ctrl+A, the value typed.
    ByHand TypeParameter(int parameter, std::string value)
    {
        return [this, parameter, value](GeneralManager* m, GameObject* item) {
            EditInPanel(m, item, [&] {
                GameObject* field = Shown("Parameter" + std::to_string(parameter) + "InputField");
                ASSERT_NE(field, nullptr) << "parameter " << parameter << " has no field in the panel";
                ASSERT_TRUE(Clickable(field)) << "parameter " << parameter << "'s field is covered";
                Retype(field, value);
            });
            if (HasFatalFailure())
                return;
            const auto& p = *item->GetComponent<Item_Info>()->ItemParameters();
            ASSERT_GT(p.size(), static_cast<std::size_t>(parameter));
            EXPECT_EQ(std::to_string(p[static_cast<std::size_t>(parameter)]), value);
        };
    }

    // The colour picker's channel sliders ("RedSlider", ...) clicked where
    // they give each fraction of full strength.
    ByHand SlideColour(std::vector<std::pair<std::string, float>> channels)
    {
        return [this, channels](GeneralManager* m, GameObject* item) {
            EditInPanel(m, item, [&] {
                for (const auto& [name, fraction] : channels) {
                    GameObject* slider = Shown(name);
                    ASSERT_NE(slider, nullptr) << name << " is not shown";
                    ASSERT_TRUE(Clickable(slider)) << name << " is covered";
                    // The handle's travel; an end is clicked a little past it.
                    Transform* area = slider->transform()->Find("HandleArea");
                    ASSERT_NE(area, nullptr) << name;
                    const auto r = ScreenRect(area->gameObject());
                    const float past = fraction <= 0.0f ? -2.0f : (fraction >= 1.0f ? 2.0f : 0.0f);
                    ClickAt(Vector2(static_cast<float>(r[0]) + fraction * static_cast<float>(r[2] - r[0]) + past,
                        static_cast<float>(r[1] + r[3]) * 0.5f));
                }
            });
        };
    }

    // A layout setting retyped in the settings panel, saved and confirmed
    // over the warning that the layout's items follow it.
    ByHand TypeSetting(std::string field, std::string value)
    {
        return [this, field, value](GeneralManager* m, GameObject*) {
            ClickShown("SettingsButton");
            ASSERT_TRUE(RunUntilClickable(field, 2.0f)) << field;
            Enter(Shown(field), value);
            ClickShown("SaveButton");
            if (Shown("YesButton"))
                ClickShown("YesButton");
            Run(0.2f);
            ASSERT_FALSE(m->settingsPanel->activeInHierarchy()) << "the settings panel stayed open";
        };
    }

    // The item picked with the pointer, Delete, the confirmation's Yes.
    ByHand DeleteByHand()
    {
        return [this](GeneralManager* m, GameObject* item) {
            ClickItem(m, item);
            if (HasFatalFailure())
                return;
            Press(KeyCode::DELETE);
            Run(0.2f);
            ClickShown("YesButton");
            Run(0.2f);
            EXPECT_EQ(Shown("DeleteConfirmationPanel"), nullptr);
        };
    }

    // ---- what is looked at ----

    // Where on the screen a click picks `item`, as a user aims at what it
    // draws: a point over one of its own collision volumes where the
    // editor's pointer ray reaches the item first and no control lies.
    static std::optional<Vector2> AimAt(GeneralManager* m, GameObject* item)
    {
        Camera* camera = m->cameraEditor->currentActiveCamera.get();
        static const unsigned itemMask = Layers::GetMask({"Item"});
        std::vector<float> fractions{0.5f};
        for (int i = 1; i < 20; ++i)
            fractions.push_back(i / 20.0f);
        for (Collider* collider : item->GetComponentsInChildren<Collider>()) {
            if (!collider->enabled() || collider->isTrigger)
                continue;
            const Bounds box = collider->bounds();
            for (float fx : fractions)
                for (float fz : fractions) {
                    const Vector3 world = box.min() + box.size() * Vector3(fx, 0.5f, fz);
                    const Vector2 p = ScreenOf(m, world);
                    if (p.x < 0 || p.y < 0 || p.x >= Screen::width() || p.y >= Screen::height()
                        || EventSystem::RaycastUI(p))
                        continue;
                    RaycastHit hit;
                    if (Physics::Raycast(camera->ScreenPointToRay(Vector3(p, 0.0f)), hit, Physics::INFINITY_DISTANCE,
                            itemMask)
                        && ItemManager::ClickedItem(hit.collider) == item)
                        return p;
                }
        }
        return std::nullopt;
    }

    // A click at `item` where AimAt finds it.
    void ClickItem(GeneralManager* m, GameObject* item)
    {
        const std::optional<Vector2> p = AimAt(m, item);
        ASSERT_TRUE(p) << item->name << ": no point on the screen picks it";
        Input::feed().pointer = *p;
        Run(0.2f);
        ClickAt(*p);
        ASSERT_EQ(m->itemManager->CurrentPickedObject(), item) << "the click at " << item->name << " picked another";
    }

    // The world box of everything the item draws now.
    static Bounds DrawnBounds(GameObject* item)
    {
        bool any = false;
        Bounds box;
        for (Renderer* r : item->GetComponentsInChildren<Renderer>())
            if (r->enabled()) {
                if (any)
                    box.Encapsulate(r->bounds());
                else
                    box = r->bounds();
                any = true;
            }
        return box;
    }

    // The child items standing under `parent`: in the table with the
    // parent's identifier, each under the parent's root.
    static std::vector<GameObject*> ChildItems(ItemManager* items, GameObject* parent)
    {
        const std::string guid = parent->GetComponent<Item_Info>()->ItemGUID();
        std::vector<GameObject*> out;
        for (const auto& entry : items->itemDictionary)
            if (entry.item->GetComponent<Item_Info>()->ItemParentGUID() == guid) {
                EXPECT_EQ(entry.item->transform()->parent(), parent->transform()) << entry.key;
                out.push_back(entry.item.get());
            }
        return out;
    }

    // Pixels of a 9 x 9 grid over the item's catalogue footprint that differ
    // between two frames.
    int Differing(GeneralManager* m, const Texture& a, const Texture& b, const Vector3& spot, const Quaternion& turn,
        int type)
    {
        const Vector3 size = ItemCatalogue::Get(type).size;
        int differ = 0;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                const Vector3 p = spot + turn * Vector3((i / 8.0f - 0.5f) * size.x, size.y * 0.5f, (j / 8.0f - 0.5f) * size.z);
                const auto pa = Pixel(a, ScreenOf(m, p)), pb = Pixel(b, ScreenOf(m, p));
                if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 30)
                    ++differ;
            }
        return differ;
    }

    // ---- the walk ----

    void Walk(const std::vector<Placement>& placements, const std::string& shotName,
        const std::function<void(ItemManager*)>& whilePlaying = {})
    {
        Walk(Plan{placements, shotName, {}, {}, whilePlaying});
    }

    // Places, changes, plays (screenshot `shotName` kept in the build folder
    // for a look by eye), compares against the stand-in boxes, saves, leaves,
    // Edits again and finds everything as saved.
    void Walk(const Plan& plan)
    {
        GeneralManager* m = AddAndLayOut(plan.layout);
        ASSERT_NE(m, nullptr);
        ItemManager* items = m->itemManager.get();
        const std::vector<GameObject*> dropped = PlaceAll(m, plan.placements);
        ASSERT_EQ(dropped.size(), plan.placements.size());
        if (HasFailure())
            return;
        std::vector<std::string> guids;
        for (GameObject* item : dropped)
            guids.push_back(item->GetComponent<Item_Info>()->ItemGUID());

        std::vector<Bounds> beforeChange;
        for (const Change& change : plan.changes) {
            SCOPED_TRACE("change of placement " + std::to_string(change.placement));
            GameObject* item = items->itemDictionary.Get(guids.at(change.placement));
            ASSERT_NE(item, nullptr);
            beforeChange.push_back(DrawnBounds(item));
            change.byHand(m, item);
            if (HasFatalFailure())
                return;
            GameObject* after = items->itemDictionary.Get(guids[change.placement]);
            if (change.rebuilt) {
                ASSERT_EQ(after, item);
                change.rebuilt(item, beforeChange.back());
            } else {
                EXPECT_EQ(after, nullptr) << "the deleted item is still in the table";
            }
        }
        if (plan.beforePlay)
            plan.beforePlay(items);

        // The top-level items as they stand, and their child items.
        struct Placed {
            std::string guid;
            ItemType type;
            Vector3 position;
            Quaternion rotation;
            std::vector<std::int32_t> parameters;
            std::vector<Vector3> children; // local positions
        };
        std::vector<Placed> placed;
        for (const auto& entry : items->itemDictionary) {
            const auto* info = entry.item->GetComponent<Item_Info>();
            if (!info->ItemParentGUID().empty())
                continue;
            std::vector<Vector3> children;
            for (GameObject* child : ChildItems(items, entry.item.get()))
                children.push_back(child->transform()->localPosition);
            placed.push_back({entry.key, info->itemType, entry.item->transform()->position(),
                entry.item->transform()->rotation(), *info->ItemParameters(), children});
            EXPECT_EQ(entry.item->transform()->Find("Box"), nullptr) << "a stand-in box";
        }

        // Play: they animate.
        Press(KeyCode::P);
        EXPECT_TRUE(items->animationsPlaying());
        Input::feed().pointer = Vector2(1900.0f, 1000.0f);
        Run(1.5f);
        if (plan.whilePlaying)
            plan.whilePlaying(items);
        if (HasFatalFailure())
            return;
        const Texture real = backend->ReadFrame();
        std::string error;
        EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / plan.shotName).string(), error)) << error;

        // The same view with each top-level item's stand-in box in its place.
        std::vector<GameObject*> standIns;
        for (const Placed& p : placed) {
            GameObject* item = items->itemDictionary.Get(p.guid);
            GameObject* box = ItemModelRegistry::BuildStandIn(static_cast<int>(p.type), nullptr);
            box->transform()->SetPosition(p.position);
            box->transform()->SetRotation(p.rotation);
            item->SetActive(false);
            standIns.push_back(box);
        }
        Run(0.2f);
        const Texture boxes = backend->ReadFrame();
        for (const Placed& p : placed) {
            SCOPED_TRACE(static_cast<int>(p.type));
            EXPECT_GT(Differing(m, real, boxes, p.position, p.rotation, static_cast<int>(p.type)), 8);
        }
        for (GameObject* box : standIns)
            DestroyImmediate(box);
        for (const Placed& p : placed)
            items->itemDictionary.Get(p.guid)->SetActive(true);

        Press(KeyCode::O);
        PressWithCtrl(KeyCode::S);
        ASSERT_TRUE(RunUntil([] { return Shown("SavingText") == nullptr; }, 3.0f));

        // Exit, then Edit on the row: the same kinds, poses, parameters and
        // child items, each once; the changes' results again.
        GeneralManager* reopened = ExitAndEdit();
        ASSERT_NE(reopened, nullptr);
        items = reopened->itemManager.get();
        std::size_t count = 0;
        for (const Placed& p : placed) {
            SCOPED_TRACE(static_cast<int>(p.type));
            GameObject* item = items->itemDictionary.Get(p.guid);
            ASSERT_NE(item, nullptr);
            const auto* info = item->GetComponent<Item_Info>();
            EXPECT_EQ(info->itemType, p.type);
            EXPECT_LT(glm::distance(item->transform()->position(), p.position), 1e-3f);
            EXPECT_LT(Math::Angle(item->transform()->rotation(), p.rotation), 0.01f);
            // Given its values again, a 0 under the stacks key takes the
            // layout's rack levels.
            std::vector<std::int32_t> expected = p.parameters;
            const ItemParameterNameArray& keys = info->ItemParameterNames();
            for (std::size_t k = 0; keys && k < keys->size() && k < expected.size(); ++k)
                if ((*keys)[k] && *(*keys)[k] == Item_Info::kStacksKey && expected[k] == 0)
                    expected[k] = static_cast<std::int32_t>(reopened->RackLevels());
            EXPECT_EQ(*info->ItemParameters(), expected);
            EXPECT_EQ(item->transform()->Find("Box"), nullptr);
            const std::vector<GameObject*> children = ChildItems(items, item);
            ASSERT_EQ(children.size(), p.children.size());
            for (const Vector3& cell : p.children)
                EXPECT_EQ(std::count_if(children.begin(), children.end(),
                              [&](GameObject* c) { return glm::distance(c->transform()->localPosition, cell) < 1e-3f; }),
                    1);
            count += 1 + children.size();
        }
        EXPECT_EQ(items->itemDictionary.Count(), count);
        for (std::size_t i = 0; i < plan.changes.size(); ++i) {
            const Change& change = plan.changes[i];
            SCOPED_TRACE("reopened placement " + std::to_string(change.placement));
            GameObject* item = items->itemDictionary.Get(guids[change.placement]);
            if (change.rebuilt) {
                ASSERT_NE(item, nullptr);
                change.rebuilt(item, beforeChange[i]);
            } else {
                EXPECT_EQ(item, nullptr) << "the deleted item came back";
            }
        }
    }
};
