#pragma once

#include "editor/print/STL.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/common/PrintSwap.h"
#include "equipment/halls/HallItemModels.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/common/EquipmentFixture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

// A hall placed as the item manager places one: its item model built under
// an inactive container, a live copy in the scene, rebuilt in an editor
// scene whose layout block length is 12.
class HallFixture : public EngineTest {
protected:
    using ModelBuilder = GameObject* (*)(Transform*);

    void TearDown() override
    {
        if (!_printDir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_printDir, ignored);
        }
        EngineTest::TearDown();
    }

    template <class Info>
    Info* Place(ModelBuilder build, std::vector<std::int32_t> parameters, const std::string& name = "Hall 1")
    {
        if (!_models) {
            _models = GameObject::Create("ItemModels");
            _models->SetActive(false);
        }
        GameObject* item = Instantiate(build(_models->transform()));
        item->name = name;
        auto* info = item->GetComponent<Info>();
        info->SetIDs("aaaaaaaa-0000-4000-8000-" + std::to_string(100000000000 + ++_placed), "");
        Give(info, std::move(parameters));
        return info;
    }

    // New parameters, rebuilt in `scene` (the editor by default).
    template <class Info>
    void Give(Info* info, std::vector<std::int32_t> parameters, FakeItemScene* scene = nullptr)
    {
        info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::move(parameters)));
        info->Rebuild((scene ? *scene : editor).Context());
    }

    // The active objects named `name` under `parent`, in child order.
    static std::vector<Transform*> Named(const Transform* parent, const std::string& name)
    {
        std::vector<Transform*> out;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i)->gameObject()->activeSelf() && parent->GetChild(i)->gameObject()->name == name)
                out.push_back(parent->GetChild(i));
        return out;
    }

    bool Ignored(const GameObject* o) const
    {
        return std::any_of(editor.ignoreList.begin(), editor.ignoreList.end(),
                           [o](const Ref<GameObject>& i) { return i.get() == o; });
    }

    // Writes each object under `root` that the export would write (drawn,
    // not on the ignore list) through the real STL writer to a file of its
    // own, and checks that each reads back closed and facing outward.
    // Returns how many it wrote.
    int ExpectEachPrintedSolidClosed(GameObject* root)
    {
        if (_printDir.empty()) {
            std::random_device random;
            _printDir = std::filesystem::temp_directory_path()
                        / ("hall-print-" + std::to_string(random()) + std::to_string(random()));
            std::filesystem::create_directories(_printDir);
        }
        int files = 0;
        for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>()) {
            GameObject* part = filter->gameObject();
            const Renderer* renderer = part->GetComponent<Renderer>();
            if (Ignored(part) || !renderer || !PrintSwap::IsActiveRenderer(*renderer))
                continue;
            SCOPED_TRACE(part->name);
            const std::filesystem::path file = _printDir / (std::to_string(files++) + ".stl");
            EXPECT_TRUE(STL::Export({part}, file, false));
            const StlReadBack stl = StlReadBack::Read(file);
            EXPECT_GT(stl.count, 0u);
            EXPECT_EQ(stl.UnpairedEdges(), 0);
            EXPECT_GT(stl.SignedVolume(), 0.0);
        }
        return files;
    }

    FakeItemScene editor{ItemScene::Kind::EDITOR, 12.0f, 3.0f, Visibility::VISIBLE};

private:
    GameObject* _models = nullptr;
    long long _placed = 0;
    std::filesystem::path _printDir;
};
