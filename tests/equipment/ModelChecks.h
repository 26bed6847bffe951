#pragma once

// Checks every equipment kind's item models pass: the model the registry
// builds for a kind, and the solids the print writes of a placed item.

#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "editor/items/Item_Info.h"
#include "editor/print/STL.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/editor/print/StlReadBack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// A fresh directory under the system's temporary one, removed with this.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix)
    {
        std::random_device random;
        _path = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Writes each drawn object under `root` to an STL file of its own in `dir`
// and checks that every one reads back as closed solids facing outward.
inline void ExpectEachPrintedSolidClosed(GameObject* root, const std::filesystem::path& dir)
{
    int files = 0;
    for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>()) {
        GameObject* part = filter->gameObject();
        SCOPED_TRACE(part->name);
        const std::filesystem::path file = dir / (std::to_string(files++) + ".stl");
        ASSERT_TRUE(STL::Export({part}, file, false));
        const StlReadBack stl = StlReadBack::Read(file);
        ASSERT_GT(stl.count, 0u);
        EXPECT_EQ(stl.UnpairedEdges(), 0);
        EXPECT_GT(stl.SignedVolume(), 0.0);
    }
    EXPECT_GT(files, 0);
}

// The models of every registered kind, indexed by item type, under an
// inactive container.
inline std::vector<GameObject*> BuildRegisteredItemModels()
{
    GameObject* container = GameObject::Create("ItemModels");
    container->SetActive(false);
    return ItemModelRegistry::BuildItemModels(container->transform());
}

// Checks that `root` is the real model of `type`: its item information of
// that type, named as the catalogue names it, with at least three
// parameters and four parameter names, a collision box and no stand-in box.
// Returns the information, or null where there is none or its parameter
// names are not four (the checks after it would read past them).
inline const Item_Info* ExpectRealItemModel(const GameObject* root, ::ItemType type)
{
    const auto* info = root->GetComponent<Item_Info>();
    EXPECT_NE(info, nullptr);
    if (!info)
        return nullptr;
    EXPECT_EQ(info->itemType, type);
    EXPECT_EQ(info->ItemName(), ItemCatalogue::Get(static_cast<int>(type)).defaultName);
    EXPECT_GE(info->ItemParameters()->size(), 3u);
    EXPECT_EQ(info->ItemParameterNames()->size(), 4u);
    EXPECT_NE(root->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(root->transform()->Find("Box"), nullptr); // no stand-in box
    return info->ItemParameterNames()->size() == 4u ? info : nullptr;
}
