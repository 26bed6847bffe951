#pragma once

#include "editor/items/ItemDictionary.h"
#include "editor/items/ItemScene.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "equipment/common/EquipmentModel.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/SceneContext.h"
#include "tests/support/EngineTest.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A scene as the tests fill it: its kind, the four layout settings, the
// cover visibility, a real item table, counted identifiers and an ignore list.
class FakeItemScene : public ItemScene {
public:
    Kind kind = Kind::EDITOR;
    float blockLength = 0, blocksPerRack = 0, rackLevels = 0, rackRows = 0;
    Visibility visibility = Visibility::VISIBLE;
    ItemDictionary table;
    std::vector<Ref<GameObject>> ignoreList;
    int guids = 0;

    FakeItemScene(Kind k, float L, float R, Visibility v) : kind(k), blockLength(L), rackLevels(R), visibility(v) {}

    Kind SceneKind() const override { return kind; }
    float BlockLengthSetting() const override { return blockLength; }
    float BlocksPerRackSetting() const override { return blocksPerRack; }
    float RackLevelsSetting() const override { return rackLevels; }
    float RackRowsSetting() const override { return rackRows; }
    Visibility CurrentVisibility() const override { return visibility; }
    ItemDictionary* SceneItemDictionary() override { return &table; }
    std::string CreateNewGuid() override
    {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", ++guids);
        return buffer;
    }
    std::vector<Ref<GameObject>>* ObjectsToIgnoreList() override { return &ignoreList; }

    SceneContext Context() { return SceneContext::Of(this); }
};

// A small kind with every shared rule in use: p0 a block length that
// follows the layout (p1 its levels when `withLevels`), p2 a length capped
// at GeneratedCaps::kLengthMetres, p3 the hide-covers parameter; it builds
// one cover with its own collider, one part, and a travelling container,
// and sizes its root collider to the length less 1 m; its
// animation waits 2 s, moves the part from x = 1 to 2 at 0.3 m/s, counts a cycle.
class FixtureKind : public EquipmentModel {
public:
    static constexpr float kWait = 2.0f;
    static constexpr float kSpeed = 0.3f;
    static constexpr float kRestX = 1.0f, kTargetX = 2.0f;

    bool withLevels = false;
    bool failBuild = false; // BuildParts throws after its first part
    std::vector<ChildItem> childItems;

    // What the last rebuild saw and built.
    float workingBlockLength = 0;
    int workingLevels = 0;
    float length = 0;
    Quaternion rotationWhileBuilding{1, 0, 0, 0};
    Ref<GameObject> cover, part, container;
    int cycles = 0;

    FixtureKind()
    {
        _covers.hideParameterIndex = 3;
    }
    FixtureKind(const FixtureKind&) = default;

    Protocol& protocol() { return _protocol; }
    CoverSwitches& coverSwitches() { return _covers; }
    using EquipmentModel::parameters;

protected:
    void ReadParameters(const SceneContext& layout) override
    {
        std::vector<std::int32_t>& p = parameters();
        if (withLevels) {
            const FollowRule::Working w =
                FollowRule::BlockLengthAndLevels(p, 0, 1, layout.blockLength, layout.rackLevels, _follow, *this);
            workingBlockLength = w.blockLength;
            workingLevels = w.levels;
        } else {
            workingBlockLength = FollowRule::BlockLength(p, 0, layout.blockLength, _follow, *this);
        }
        length = static_cast<float>(GeneratedCaps::Capped(p.at(2), GeneratedCaps::kLengthMetres, *this, "length"));
    }
    void BuildParts() override
    {
        rotationWhileBuilding = transform()->rotation();
        GameObject* c = GeneratedParts::Cube("Cover", transform(), Vector3(0, 2, 0), Vector3(length, 1, 1), nullptr, true);
        AddCover(c);
        cover = c;
        if (failBuild)
            throw std::runtime_error("fixture build failed");
        container = GeneratedParts::Container(GeneratedParts::kHorizontalContainerName, transform());
        part = GeneratedParts::Cube("Part", container->transform(), Vector3(kRestX, 0, 2), Vector3(1, 1, workingBlockLength));
        FitRootCollider(Vector3(0, 0.4f, 0), Vector3(2.5f, 0.8f, length - 1)); // 1 m shorter: -1 at length 0
    }
    void PlaceAtRest() override { container->transform()->localPosition = Vector3(-length / 2, 0, 0); }
    int AnimationStepCount() const override { return 3; }
    bool AnimationStep(int step, float dt) override
    {
        switch (step) {
        case 1: return WaitStep(kWait, dt);
        case 2: return MoveStep(part->transform()->localPosition.x, kTargetX, kSpeed, dt);
        default: ++cycles; return true;
        }
    }
    void ResetPositions() override
    {
        _animationStep = 0;
        _animationTimer = 0;
        if (part)
            part->transform()->localPosition.x = kRestX;
    }
    std::vector<ChildItem> ChildItems() const override { return childItems; }
};

inline ItemParameterNameArray FixtureKeys(int count)
{
    auto keys = std::make_shared<std::vector<ItemText>>();
    for (int i = 0; i < count; ++i)
        keys->push_back("vesk_fixture" + std::to_string(i));
    return keys;
}

inline ItemParameterArray Parameters(std::vector<std::int32_t> p)
{
    return std::make_shared<std::vector<std::int32_t>>(std::move(p));
}

class EquipmentTest : public EngineTest {
protected:
    // A placed fixture item with four keys and parameters `p`.
    FixtureKind* MakeKind(std::vector<std::int32_t> p = {0, 0, 4, 0}, const std::string& name = "Fixture")
    {
        GameObject* root = GameObject::Create(name);
        root->AddComponent<BoxCollider>(Vector3(0, 0.5f, 0), Vector3(1, 1, 1));
        FixtureKind* kind = root->AddComponent<FixtureKind>();
        kind->ItemParameterNames(FixtureKeys(4));
        kind->ItemParameters(Parameters(std::move(p)));
        kind->SetIDs("11111111-0000-4000-8000-000000000001", "");
        kind->ItemName(name);
        kind->transparentMaterial = std::make_shared<Material>("Transparent");
        return kind;
    }
};
