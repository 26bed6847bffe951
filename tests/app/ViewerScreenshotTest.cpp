/*
 * Drives both editions in a real window, from sign-in through the list of layouts into the viewer
 * scene and back. Pointer clicks, fed text, key presses and SDL finger events go in; scene names,
 * objects and pixels read from the frame come out. Every input needs frames run after it to take
 * effect, so steps that depend on loading or on the server wait with RunUntil. Both tests use the
 * same three-item layout with a one-colour floor picture: the first stores it on the device, the
 * second uploads it to the reference server.
 */
#include "app/SceneRegistry.h"
#include "tests/support/SampleLayout.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/LayoutRecord.h"
#include "services/database/DataService.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "services/online/OnlineManager.h"
#include "services/session/SessionManager.h"
#include "tests/engine/platform/sdl/XvfbDisplay.h"
#include "tests/support/EngineTest.h"
#include "tests/app/RealWindowTest.h"
#include "tests/support/ReferenceServer.h"
#include "viewer/CameraViewer.h"
#include "viewer/GeneralManagerUser.h"
#include "viewer/ItemManagerUser.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Push divides by this size, so it has to match the real window or the fingers land in the wrong
// place.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The floor checks look for this colour, so it should stay well apart from the item, pin and blue
// floor colours.
const Color kPictureColor(0.90f, 0.47f, 0.16f, 1.0f);

// The viewer in a real window on a private X server: the editor edition's
// user views a stored layout with a floor picture and works it with fingers.
class ViewerScreenshotTest : public RealWindowTest {
protected:
    // ---- fingers, as SDL's touch events bring them (screen pixels, origin lower left) ----
    static void Push(Uint32 type, SDL_FingerID id, Vector2 p)
    {
        // SDL gives finger positions as fractions of the window with the origin at the upper left,
        // so y is turned over: (320, 540) becomes x 0.25 and y 1 - 0.75 = 0.25. A failed assertion
        // leaves only this function, not the test that called it.
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / kWidth;
        e.tfinger.y = 1.0f - p.y / kHeight;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void DoubleTap(Vector2 p)
    {
        // The frames between the events let the program see each press and release on its own. The
        // second press comes about 0.15 s after the first, at the same spot.
        for (int tap = 0; tap < 2; ++tap) {
            Push(SDL_FINGERDOWN, 5, p);
            Run(0.05f);
            Push(SDL_FINGERUP, 5, p);
            Run(0.1f);
        }
    }
    // Two fingers about `centre`, `from` px apart at `fromDeg`, moved in steps to `to` px at `toDeg`.
    void TwoFingers(Vector2 centre, float from, float to, float fromDeg, float toDeg)
    {
        // Finger position at progress t from 0 to 1; the sign puts the two fingers on opposite
        // sides of the centre. Going from 120 to 420 px, t = 0.5 gives a gap of 270, so each
        // finger is 135 px from the centre.
        auto at = [&](float t, int sign) {
            const float r = glm::radians(fromDeg + (toDeg - fromDeg) * t);
            return centre + Vector2(std::cos(r), std::sin(r)) * (0.5f * (from + (to - from) * t) * sign);
        };
        // Both fingers go down before a frame runs, so the gesture does not begin as a one-finger
        // drag.
        Push(SDL_FINGERDOWN, 7, at(0, 1));
        Push(SDL_FINGERDOWN, 8, at(0, -1));
        Run(0.05f);
        // Ten small moves over about 0.4 s, so that the gesture arrives as a movement and not as
        // one jump.
        for (int step = 1; step <= 10; ++step) {
            Push(SDL_FINGERMOTION, 7, at(step / 10.0f, 1));
            Push(SDL_FINGERMOTION, 8, at(step / 10.0f, -1));
            Run(0.04f);
        }
        Push(SDL_FINGERUP, 7, at(1, 1));
        Push(SDL_FINGERUP, 8, at(1, -1));
        Run(0.1f);
    }

    // A layout of 40 x 30 m with three items and a one-colour floor picture.
    static Configuracion ViewedConfiguration()
    {
        SaveData d = SampleLayout(40, 30);
        auto add = [&](int n, ItemType type, std::vector<std::int32_t> p, std::array<float, 3> at, float yaw) {
            Item item;
            // The number fills the last place of the GUID, so n must be a single digit. The GUID
            // is both the item's id and its key in the dictionary.
            const std::string guid = "00000000-0000-4000-8000-00000000000" + std::to_string(n);
            item.SetIDs(guid, "");
            item.SetValues(type, "item " + std::to_string(n), "", at, std::array<float, 3>{0, yaw, 0},
                           std::make_shared<std::vector<std::int32_t>>(std::move(p)), std::make_shared<std::vector<ItemText>>());
            d.itemSaveDictionary.Add(guid, item);
        };
        add(1, ItemType::BLOQUE, {0, 12}, {-9, 0, 6}, 0);
        add(2, ItemType::RACK, {4, 0, 0, 4}, {10, 0, 8}, 90);
        add(3, ItemType::CART, {}, {-12, 0, -6}, 30);
        // Four bytes a pixel, 64 * 64 * 4 = 16,384 in all. The casts cut off fractions: green 0.47
        // * 255 = 119.85 is stored as 119.
        std::vector<std::uint8_t> rgba(64 * 64 * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = static_cast<std::uint8_t>(kPictureColor.r * 255);
            rgba[i + 1] = static_cast<std::uint8_t>(kPictureColor.g * 255);
            rgba[i + 2] = static_cast<std::uint8_t>(kPictureColor.b * 255);
            rgba[i + 3] = 255;
        }
        Configuracion c;
        c.uuid = "9d0c2f8e-3b1a-4c55-8e21-7a0b5c3d2e10";
        c.nombre = "Hall east, viewed";
        c.id = -1;
        c.version = -1;
        c.binario_escena = SerializeSaveData(d);
        c.binario_imagen = Texture(64, 64, std::move(rgba)).EncodePNG();
        return c;
    }
    // Stored on this device for the client "Cliente Once".
    static void StoreViewedConfiguration()
    {
        Configuracion c = ViewedConfiguration();
        // Needs the hub and its database, so the program must have been started before.
        DataService& dataService = *Managers::instance->database->dataservice;
        dataService.CreateConfiguracion(c);
        Configuracion_Proyecto link;
        // The local id belongs to the stored row, so it is read back by uuid before the link to
        // the project can be made.
        link.local_id = dataService.CheckUUIDConfiguracion(c.uuid)->local_id;
        // The same number the other test uploads under, and in both the layout then shows up for
        // "Cliente Once".
        link.proyecto_id = 11;
        dataService.CreateConfiguracion_Proyecto(link);
    }
};

TEST_F(ViewerScreenshotTest, TheEditorsUserViewsALayoutAndWorksItWithFingers)
{
    Start();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
    GameObject* user = Shown("InputUser");
    GameObject* password = Shown("InputPassword");
    ASSERT_TRUE(user && password && Shown("ButtonLogin"));
    ClickAt(CentreOf(user));
    // Fed text goes to the field that has the focus, so the click comes first and frames must run
    // before the next field is clicked.
    Input::feed().text = ReferenceServer::EDITOR_EMAIL;
    Run(0.1f);
    ClickAt(CentreOf(password));
    Input::feed().text = ReferenceServer::EDITOR_PASSWORD;
    Run(0.1f);
    ClickAt(CentreOf(Shown("ButtonLogin")));
    ASSERT_TRUE(RunUntil([] { return ShownText("Norte") != nullptr; }, 8.0f));
    // Stored before the client is opened, so that the layout is there when its list is shown.
    StoreViewedConfiguration();
    ClickAt(CentreOf(ShownText("Norte")));
    ASSERT_TRUE(RunUntil([] { return ShownText("Cliente Once") != nullptr; }, 3.0f));
    ClickAt(CentreOf(ShownText("Cliente Once")));
    ASSERT_TRUE(RunUntil([] { return ShownText("Hall east, viewed") != nullptr; }, 5.0f));
    // The name's parent is the row. Searching for the button from there finds this layout's button
    // and not another row's.
    GameObject* row = ShownText("Hall east, viewed")->transform()->parent()->gameObject();
    GameObject* view = row->transform()->Find("ViewButton")->gameObject();
    // The name can be visible before the button takes clicks, so the button gets a wait of its
    // own.
    ASSERT_TRUE(RunUntil([&] { return Clickable(view); }, 5.0f));
    ClickAt(CentreOf(view));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "SceneUser-Responsive"; }, 10.0f));
    ASSERT_TRUE(RunUntil([] { return Clickable(Shown("MeasureToggle")); }, 5.0f));

    GeneralManagerUser* m = GeneralManagerUser::Instance();
    ASSERT_NE(m, nullptr);
    ItemManagerUser& items = *m->itemManagerUser;
    CameraViewer& rig = *m->cameraViewer;
    EXPECT_EQ(items.ItemDictionary().Count(), 3u);
    Camera* camera = rig.currentActiveCamera.get();
    // Uses the camera's pose at the time of the call, so points have to be projected again after
    // the camera has moved.
    auto screen = [&](Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    };
    const Vector2 bare = screen(Vector3(4.0f, 0.0f, -8.0f)); // floor without items or pins
    Run(0.2f);
    // The tolerance of 45 leaves room for what rendering does to the picture's colour.
    EXPECT_TRUE(Near(Pixel(backend->ReadFrame(), bare), kPictureColor, 45)) << Pixel(backend->ReadFrame(), bare)[0];

    // Measuring: pin A, lock, pin B 4.5 m away.
    ClickAt(CentreOf(Shown("MeasureToggle")));
    ASSERT_EQ(items.currentMode(), EditorMode::MEASURE);
    // The offset is 2.7 m in x and 3.6 m in z: 7.29 + 12.96 = 20.25, whose root is the 4.5 m the
    // label must show.
    const Vector3 a(-2.0f, 0.0f, -3.0f), b(-2.0f + 2.7f, 0.0f, -3.0f + 3.6f);
    DoubleTap(screen(a));
    ASSERT_NE(items.currentPin1(), nullptr);
    EXPECT_LT(glm::length(items.currentPin1()->transform()->position() - a), 0.1f);
    // With the first pin locked, the next double tap has to set the second one.
    ClickAt(CentreOf(Shown("LockToggle")));
    ASSERT_TRUE(items.pinLocked());
    DoubleTap(screen(b));
    ASSERT_NE(items.currentPin2(), nullptr);
    EXPECT_EQ(items.pinDistanceText->text(), "4.50 m.");
    Run(0.2f);
    {
        std::string error;
        // Kept in the build folder for a look by eye: picture, items, two pins, the label.
        EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "viewer-scene.png").string(), error)) << error;
    }
    const Texture pinned = backend->ReadFrame();
    // Samples 2.2 m above each pin's foot, where its coloured head is drawn: red for the first,
    // green for the second.
    const Vector2 headA = screen(items.currentPin1()->transform()->position() + Vector3(0, 2.2f, 0));
    const Vector2 headB = screen(items.currentPin2()->transform()->position() + Vector3(0, 2.2f, 0));
    EXPECT_TRUE(Near(Pixel(pinned, headA), Color(0.85f, 0.16f, 0.16f), 70)) << Pixel(pinned, headA)[0];
    EXPECT_TRUE(Near(Pixel(pinned, headB), Color(0.16f, 0.70f, 0.29f), 70)) << Pixel(pinned, headB)[1];
    ClickAt(CentreOf(Shown("MeasureToggle"))); // measuring off: the pins go
    EXPECT_EQ(items.currentPin1(), nullptr);

    // Pinch apart: the camera comes closer. Twist: the rig turns.
    Transform* perspective = rig.perspectiveCamera->transform();
    // Measured from the rig, so that a shift of the whole rig does not count as coming closer.
    const float distance = glm::length(perspective->position() - rig.transform()->position());
    // The angle stays at 0 while the gap grows, so this is a pure pinch. The twist below does the
    // reverse: a steady 300 px gap turned by 40 degrees.
    TwoFingers(Vector2(640, 360), 120, 420, 0, 0);
    EXPECT_LT(glm::length(perspective->position() - rig.transform()->position()), distance - 1.0f);
    const Quaternion turned = rig.transform()->rotation();
    TwoFingers(Vector2(640, 360), 300, 300, 0, 40);
    EXPECT_GT(Math::Angle(rig.transform()->rotation(), turned), 10.0f);

    // M: the floor turns blue.
    rig.ResetCamera();
    Press(KeyCode::M);
    Run(0.2f);
    const Vector2 floorSpot = screen(rig.transform()->TransformPoint(Vector3(4.0f, 0.0f, -8.0f)));
    EXPECT_TRUE(Near(Pixel(backend->ReadFrame(), floorSpot), m->blueFloorColor, 45)) << Pixel(backend->ReadFrame(), floorSpot)[2];
    // The key and the toggle must agree: M has switched the picture off, so the toggle is off too.
    EXPECT_FALSE(m->floorSetToggle->isOn());

    // Exit: the edit tab again, still signed in.
    ClickAt(CentreOf(Shown("ExitButton")));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "UI-Windows"; }, 10.0f));
    EXPECT_TRUE(SessionManager::session.isLogged);
    EXPECT_TRUE(RunUntil([] { return ShownText("Hall east, viewed") != nullptr; }, 8.0f));
}

// The viewer edition: the client's list, downloaded from the reference
// server, opens the same layout in the viewer.
TEST_F(ViewerScreenshotTest, TheViewerEditionsListOpensADownloadedLayout)
{
    Start(true);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows-Viewer");
    // The editor puts the layout on the server for the client "Cliente Once".
    OnlineManager& online = *Managers::instance->online;
    // A session of the test's own, apart from SessionManager::session, so that the program itself
    // is not signed in as the editor. The request fills it by reference, so it has to live until
    // the answer has come.
    Session editor;
    std::string token;
    bool answered = false;
    online.GetSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, editor,
                      [&](const OnlineResult<std::optional<Session>>& answer) {
                          answered = true;
                          (void)answer;
                      });
    ASSERT_TRUE(RunUntil([&] { return answered; }, 5.0f));
    token = editor.token; // the accepted login's token
    // The callback only notes that an answer came; a token that is not empty is what shows the
    // login was accepted.
    ASSERT_FALSE(token.empty());
    Configuracion c = ViewedConfiguration();
    c.nombre_escena = c.uuid + ".dat";
    c.nombre_imagen = c.uuid + ".png";
    // Used again for the upload, so it must be cleared first, or the wait below would end at once.
    answered = false;
    // Only a returned configuration sets the flag. An error leaves it false, and the wait then
    // fails after 5 s.
    online.UploadConfiguration(c, 11, token, [&](const OnlineResult<Configuracion>& answer) {
        answered = std::holds_alternative<Configuracion>(answer);
    });
    ASSERT_TRUE(RunUntil([&] { return answered; }, 5.0f));

    // The client signs in by pointer; the list comes from the server.
    ClickAt(CentreOf(Shown("InputUser")));
    Input::feed().text = ReferenceServer::CLIENT_EMAIL;
    Run(0.1f);
    ClickAt(CentreOf(Shown("InputPassword")));
    Input::feed().text = ReferenceServer::CLIENT_PASSWORD;
    Run(0.1f);
    ClickAt(CentreOf(Shown("ButtonLogin")));
    // This test never stores the layout on the device, so its name in the list means that it came
    // from the server.
    ASSERT_TRUE(RunUntil([] { return ShownText("Hall east, viewed") != nullptr; }, 10.0f));
    GameObject* row = ShownText("Hall east, viewed")->transform()->parent()->gameObject();
    Transform* viewButton = row->transform()->Find("ViewButton");
    ASSERT_NE(viewButton, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Clickable(viewButton->gameObject()); }, 5.0f));
    ClickAt(CentreOf(viewButton->gameObject()));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "SceneUser-Responsive"; }, 10.0f));
    ASSERT_TRUE(RunUntil([] { return Clickable(Shown("ExitButton")); }, 5.0f));
    GeneralManagerUser* m = GeneralManagerUser::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->itemManagerUser->ItemDictionary().Count(), 3u);
    // The picture is uploaded apart from the scene data, so its arrival is checked apart from the
    // item count too.
    ASSERT_NE(m->floorTexture, nullptr);
    Camera* camera = m->cameraViewer->currentActiveCamera.get();
    const Vector3 s = camera->WorldToScreenPoint(Vector3(4.0f, 0.0f, -8.0f));
    EXPECT_TRUE(Near(Pixel(backend->ReadFrame(), Vector2(s.x, s.y)), kPictureColor, 45));

    ClickAt(CentreOf(Shown("ExitButton")));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "UI-Windows-Viewer"; }, 10.0f));
    // Leaving the viewer must not sign the client out.
    EXPECT_TRUE(SessionManager::session.isLogged);
}

} // namespace
