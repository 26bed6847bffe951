#pragma once

#include "editor/CameraEditor.h"
#include "editor/EditorScene.h"
#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "editor/items/Item_Info.h"
#include "engine/scene/SceneManager.h"
#include "services/database/SQLiteConnection.h"
#include "services/hub/SceneNames.h"
#include "tests/windows/WindowsFixture.h"

#include <cstdio>
#include <string>

// The editor scene opened on a configuration stored in a real copy of the
// packaged database, as Edit and Add leave it in the session.
class EditorTest : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        GeneralManager::ResetCache();
        SceneManager::RegisterScene(SceneNames().editorSceneName, BuildEditorScene);
    }
    void TearDown() override
    {
        GeneralManager::ResetCache();
        WindowsTest::TearDown();
    }

    // Stores a configuration with the given layout and picture bytes.
    Configuracion Store(std::optional<std::vector<std::uint8_t>> layout,
                        std::optional<std::vector<std::uint8_t>> picture = std::nullopt)
    {
        Configuracion c;
        c.uuid = "0f8e4c52-5b3a-4a5e-9f00-00000000000" + std::to_string(++_stored % 10);
        c.nombre = "Plant " + std::to_string(_stored);
        c.id = -1;
        c.version = -1;
        c.binario_escena = std::move(layout);
        c.binario_imagen = std::move(picture);
        data().CreateConfiguracion(c);
        return c;
    }

    // Opens the editor on `c` and runs its first frames.
    GeneralManager& Open(const Configuracion& c)
    {
        sessions().CurrentConfiguracion(c);
        SceneManager::LoadScene(SceneNames().editorSceneName);
        Frames(2);
        GeneralManager* m = GeneralManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // The row as stored now.
    Configuracion Stored(const Configuracion& c)
    {
        auto row = data().CheckUUIDConfiguracion(c.uuid);
        EXPECT_TRUE(row.has_value()) << "no row " << c.uuid;
        return row ? *row : Configuracion();
    }

    static Item MakeItem(const std::string& guid, const std::string& parent, ItemType type, std::vector<std::int32_t> p,
                         std::array<float, 3> pos = {0, 0, 0}, std::array<float, 3> rot = {0, 0, 0})
    {
        Item item;
        item.SetIDs(guid, parent);
        item.SetValues(type, "name " + guid, "", pos, rot, std::make_shared<std::vector<std::int32_t>>(std::move(p)),
                       std::make_shared<std::vector<ItemText>>());
        return item;
    }
    static std::string Guid(int n)
    {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
        return buffer;
    }

private:
    int _stored = 0;
};
