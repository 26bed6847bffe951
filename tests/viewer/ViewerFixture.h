/*
 * Fixture for tests that run the viewer scene on a stored configuration. Store writes a row into
 * the test's database, and Open reads that row back, makes it the session's current configuration
 * and loads the scene, so Store comes first. The remaining helpers build the layouts, items and
 * touches a test feeds in. The manager cache and the model registry are shared statics, so
 * TearDown empties both for the next test.
 */
#pragma once

#include "editor/items/ItemModelRegistry.h"
#include "tests/support/SampleLayout.h"
#include "editor/items/Item_Info.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "services/LayoutRecord.h"
#include "services/hub/SceneNames.h"
#include "tests/windows/UserHands.h"
#include "tests/windows/WindowsFixture.h"
#include "viewer/CameraViewer.h"
#include "viewer/GeneralManagerUser.h"
#include "viewer/ItemManagerUser.h"
#include "viewer/ViewerScene.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The viewer scene opened on a configuration stored in a real copy of the
// packaged database, as View leaves it in the session.
class ViewerTest : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        GeneralManagerUser::ResetCache();
        SceneManager::RegisterScene(SceneNames().userSceneName, BuildViewerScene);
    }
    void TearDown() override
    {
        // Both are emptied before the base tear-down, which resets the frame loop and the hub's
        // statics.
        GeneralManagerUser::ResetCache();
        ItemModelRegistry::Clear();
        WindowsTest::TearDown();
    }

    Configuracion Store(std::optional<std::vector<std::uint8_t>> layout,
                        std::optional<std::vector<std::uint8_t>> picture = std::nullopt)
    {
        Configuracion c;
        // The suffix has two digits at every count, which keeps the last group at twelve: the
        // first call gives 11, the 89th 99 and the 90th 10. The 91st would repeat the first uuid,
        // so one test can store 90 distinct rows.
        c.uuid = "4a1d7c52-5b3a-4a5e-9f00-0000000000" + std::to_string(10 + ++_stored % 90);
        c.nombre = "Plant " + std::to_string(_stored);
        c.id = -1;
        c.version = -1;
        c.binario_escena = std::move(layout);
        c.binario_imagen = std::move(picture);
        data().CreateConfiguracion(c);
        return c;
    }

    // Opens the viewer on the stored row of `c` and runs its first frames.
    GeneralManagerUser& Open(const Configuracion& c)
    {
        // The session gets the row as the database returns it; `c` is used just when the lookup
        // failed, so that an empty optional is not read.
        auto row = data().CheckUUIDConfiguracion(c.uuid);
        EXPECT_TRUE(row.has_value());
        sessions().CurrentConfiguracion(row ? *row : c);
        SceneManager::LoadScene(SceneNames().userSceneName);
        Frames(2);
        GeneralManagerUser* m = GeneralManagerUser::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    static SaveData Layout(int w, int h)
    {
        return SampleLayout(w, h);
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
        // Pads n to twelve digits, so Guid(4) ends in 000000000004; the 36 characters and the
        // terminator fit the buffer.
        std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
        return buffer;
    }

    // The touches of the coming frame, as the platform backend writes them.
    static void Touches(std::vector<Touch> touches) { Input::feed().touches = std::move(touches); }
    static Touch Finger(int id, Vector2 position, TouchPhase phase, int tapCount = 1, Vector2 delta = Vector2(0.0f))
    {
        Touch t;
        t.fingerId = id;
        t.position = position;
        t.deltaPosition = delta;
        t.phase = phase;
        t.tapCount = tapCount;
        return t;
    }

private:
    int _stored = 0;
};
