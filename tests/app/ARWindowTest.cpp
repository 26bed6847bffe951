#include "engine/ar/CameraIntrinsics.h"
#include "engine/ar/ReferenceImageLibrary.h"
#include "engine/ar/TrackedImage.h"
#include "engine/ar/TrackingWorker.h"
#include "engine/ar/XRLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBackground.h"
#include "engine/ui/Toggle.h"
#include "services/LayoutRecord.h"
#include "services/online/OnlineManager.h"
#include "tests/app/RealWindowTest.h"
#include "tests/engine/ar/SyntheticFrames.h"
#include "tests/support/SampleLayout.h"
#include "viewer/CameraViewer.h"
#include "viewer/ItemManagerUser.h"

#include <cstdio>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using SyntheticFrames::Facing;

const Color kFloorColor(0.90f, 0.47f, 0.16f, 1.0f);
const CameraIntrinsics kCamera = CameraIntrinsics::FromHorizontalFieldOfView(640, 480, 60.0f);
constexpr const char* kName = "Foam hall, in AR";

// The viewer edition in a real window, its client walking into AR and back
// by pointer, with a camera that films the packaged reference picture (a
// frame folder the test makes) or with no camera at all.
class ARWindowTest : public RealWindowTest {
protected:
    void TearDown() override
    {
        XRLoader::Configure({});
        RealWindowTest::TearDown();
    }

    static fs::path PictureList() { return TestHubConfig(fs::path()).packageFolder / "ar" / "images.json"; }

    // The packaged picture as the camera sees it, a little turned and tilted
    // and slowly turning, for `seen` frames (30 a second); then a hand over
    // most of it, still, for `covered` frames.
    fs::path FilmThePicture(int seen, int covered)
    {
        const ReferenceImageLibrary library = ReferenceImageLibrary::Load(PictureList());
        const ReferenceImage& packaged = library.images().at(0);
        SyntheticFrames::Picture picture;
        picture.name = packaged.name;
        picture.width = packaged.width;
        picture.height = packaged.height;
        picture.pixelWidth = packaged.pixelWidth;
        picture.pixelHeight = packaged.pixelHeight;
        picture.rgba.resize(packaged.gray.size() * 4, 255);
        for (std::size_t i = 0; i < packaged.gray.size(); ++i)
            std::fill_n(picture.rgba.begin() + static_cast<long>(i * 4), 3, packaged.gray[i]);
        const fs::path folder = data / "camera";
        fs::create_directories(folder);
        auto file = [&](int i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%04d.png", i);
            return folder / name;
        };
        auto pose = [](int i) { return Facing(0.45f, 25.0f, 5.0f + 0.05f * i); };
        for (int i = 0; i < seen; ++i)
            SyntheticFrames::WritePng(SyntheticFrames::Render(kCamera, {{&picture, pose(i)}}, {static_cast<unsigned>(i % 5 + 1)}),
                                      file(i));
        // The hand does not move: one frame, filmed again and again.
        if (covered > 0)
            SyntheticFrames::WritePng(SyntheticFrames::Render(kCamera, {{&picture, pose(seen - 1), 0.6f}}), file(seen));
        for (int i = seen + 1; i < seen + covered; ++i)
            fs::copy_file(file(seen), file(i));
        SyntheticFrames::WriteCameraJson(kCamera, folder);
        return folder;
    }
    static void UseCamera(const std::string& source)
    {
        XRSettings settings;
        settings.cameraSource = source;
        settings.libraryFile = PictureList();
        XRLoader::Configure(settings);
    }

    // The editor puts a 100 x 80 m layout with one floor colour and two
    // items on the server for the client's project; the client signs in by
    // pointer and opens it from the list.
    void OpenTheClientsLayout()
    {
        Start(true);
        ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows-Viewer");
        OnlineManager& online = *Managers::instance->online;
        Session editor;
        bool answered = false;
        online.GetSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, editor,
                          [&](const OnlineResult<std::optional<Session>>&) { answered = true; });
        ASSERT_TRUE(RunUntil([&] { return answered; }, 5.0f));
        ASSERT_FALSE(editor.token.empty());
        SaveData layout = SampleLayout(100, 80);
        auto add = [&](int n, ItemType type, std::vector<std::int32_t> parameters, std::array<float, 3> at) {
            Item item;
            const std::string guid = "00000000-0000-4000-8000-00000000010" + std::to_string(n);
            item.SetIDs(guid, "");
            item.SetValues(type, "item " + std::to_string(n), "", at, std::array<float, 3>{0, 0, 0},
                           std::make_shared<std::vector<std::int32_t>>(std::move(parameters)),
                           std::make_shared<std::vector<ItemText>>());
            layout.itemSaveDictionary.Add(guid, item);
        };
        add(1, ItemType::BLOQUE, {0, 12}, {-20, 0, 10});
        add(2, ItemType::RACK, {4, 0, 0, 4}, {25, 0, -15});
        std::vector<std::uint8_t> rgba(64 * 64 * 4, 255);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = static_cast<std::uint8_t>(kFloorColor.r * 255);
            rgba[i + 1] = static_cast<std::uint8_t>(kFloorColor.g * 255);
            rgba[i + 2] = static_cast<std::uint8_t>(kFloorColor.b * 255);
        }
        Configuracion c;
        c.uuid = "5b7e0c1a-9d44-4e2b-a3f0-2c8d6e1b7a90";
        c.nombre = kName;
        c.id = -1;
        c.version = -1;
        c.binario_escena = SerializeSaveData(layout);
        c.binario_imagen = Texture(64, 64, std::move(rgba)).EncodePNG();
        c.nombre_escena = c.uuid + ".dat";
        c.nombre_imagen = c.uuid + ".png";
        answered = false;
        online.UploadConfiguration(c, 11, editor.token, [&](const OnlineResult<Configuracion>& answer) {
            answered = std::holds_alternative<Configuracion>(answer);
        });
        ASSERT_TRUE(RunUntil([&] { return answered; }, 5.0f));

        LogIn(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD);
        ASSERT_TRUE(RunUntil([] { return ShownText(kName) != nullptr; }, 10.0f));
        GameObject* view = ShownText(kName)->transform()->parent()->Find("ViewButton")->gameObject();
        ASSERT_TRUE(RunUntil([&] { return Clickable(view); }, 5.0f));
        ClickAt(CentreOf(view));
        ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "SceneUser-Responsive"; }, 10.0f));
        ASSERT_TRUE(RunUntilClickable("ARToggle", 5.0f));
    }

    static Toggle* ARToggle() { return Shown("ARToggle")->GetComponent<Toggle>(); }
    // Where the touch camera shows a floor point, in screen pixels.
    static Vector2 TouchView(Vector3 world)
    {
        const Vector3 s = GeneralManagerUser::Instance()->cameraViewer->currentActiveCamera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
};

TEST_F(ARWindowTest, TheClientSeesTheLayoutStandingOnThePictureAndComesBackToTheViewer)
{
    const fs::path frames = FilmThePicture(150, 330);
    UseCamera(frames.string());
    OpenTheClientsLayout();
    GeneralManagerUser* m = GeneralManagerUser::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(RunUntil([&] { return m->bARSupported; }, 3.0f));
    const Vector3 floorSpot(8.0f, 0.0f, 6.0f);
    EXPECT_TRUE(Near(Pixel(backend->ReadFrame(), TouchView(floorSpot)), kFloorColor, 45));
    std::vector<Vector3> before;
    for (const auto& entry : m->itemManagerUser->ItemDictionary())
        before.push_back(entry.item->transform()->position());

    ClickAt(CentreOf(Shown("ARToggle")));
    ASSERT_TRUE(ARToggle()->isOn());
    EXPECT_FALSE(m->cameraViewer->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return m->ARContainer->activeInHierarchy(); }, 5.0f)) << "the picture was never found";
    Run(0.3f);
    {
        std::string error;
        // Kept in the build folder for a look by eye: the layout on the picture.
        EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "viewer-ar.png").string(), error)) << error;
    }
    const Texture shown = backend->ReadFrame();
    // The camera frame drawn behind that picture (the camera may have a newer one by now).
    CameraBackground* background = m->ARCamera->gameObject()->GetComponent<CameraBackground>();
    std::shared_ptr<const CameraFrame> frame = background->frame;
    ASSERT_TRUE(frame);
    const CoverFit fit = CameraBackground::Fit(kCamera, static_cast<float>(shown.Width()), static_cast<float>(shown.Height()));
    // Whether the window's pixel at a screen point is one the camera filmed
    // there: a frame pixel around the place the cover fit maps the point to
    // (at a shape's edge the mapping may fall a pixel either way) within
    // `tolerance` on each channel.
    auto showsFilmed = [&](const Texture& window, Vector2 p, int tolerance) {
        const std::array<int, 3> seen = Pixel(window, p);
        const int fx = static_cast<int>((p.x - fit.frameRect.x) / fit.frameRect.width * frame->width);
        const int fy = static_cast<int>((1.0f - (p.y - fit.frameRect.y) / fit.frameRect.height) * frame->height);
        for (int y = std::max(0, fy - 1); y <= std::min(frame->height - 1, fy + 1); ++y) {
            for (int x = std::max(0, fx - 1); x <= std::min(frame->width - 1, fx + 1); ++x) {
                const std::uint8_t* px = frame->rgba.data() + (static_cast<std::size_t>(y) * frame->width + x) * 4;
                bool same = true;
                for (std::size_t c = 0; c < 3; ++c)
                    same = same && std::abs(seen[c] - px[c]) <= tolerance;
                if (same)
                    return true;
            }
        }
        return false;
    };
    Camera* ar = m->ARCamera.get();
    auto arView = [&](Vector3 world) {
        const Vector3 s = ar->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    };
    // Where the layout stands, its floor colour covers the camera's picture.
    Transform* group = m->floorGroup->transform();
    const Vector2 onTheLayout = arView(group->TransformPoint(floorSpot));
    EXPECT_TRUE(Near(Pixel(shown, onTheLayout), kFloorColor, 60)) << Pixel(shown, onTheLayout)[0];
    EXPECT_FALSE(showsFilmed(shown, onTheLayout, 40));
    // Elsewhere the window shows what the camera filmed: points off the
    // picture and clear of the side panels' buttons.
    for (Vector2 away : {Vector2(60, 60), Vector2(shown.Width() - 60.0f, 60), Vector2(200, 360), Vector2(1000, 360)})
        EXPECT_TRUE(showsFilmed(shown, away, 30)) << away.x << ", " << away.y;
    // The layout stands within the picture's outline: the floor's four
    // corners land inside the picture's four corners on the screen.
    TrackedImage* image = FindObjectOfType<TrackedImage>();
    ASSERT_NE(image, nullptr);
    const Transform* seen = image->transform();
    const float hw = image->size.x * 0.5f, hh = image->size.y * 0.5f;
    std::array<Vector2, 4> outline;
    const Vector3 pictureCorners[4] = {{-hw, 0, hh}, {hw, 0, hh}, {hw, 0, -hh}, {-hw, 0, -hh}};
    for (std::size_t c = 0; c < 4; ++c)
        outline[c] = arView(seen->position() + seen->rotation() * pictureCorners[c]);
    auto inside = [&](Vector2 p) {
        int left = 0, right = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const Vector2 a = outline[c], b = outline[(c + 1) % 4];
            const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            (cross > 0 ? left : right) += 1;
        }
        return left == 4 || right == 4;
    };
    for (Vector3 floorCorner : {Vector3(-50, 0, -40), Vector3(50, 0, -40), Vector3(50, 0, 40), Vector3(-50, 0, 40)}) {
        const Vector2 p = arView(group->TransformPoint(floorCorner));
        EXPECT_TRUE(inside(p)) << floorCorner.x << ", " << floorCorner.z << " at " << p.x << ", " << p.y;
    }

    // A hand over most of the picture: 3 s later the layout is gone, while
    // the camera still films, and the window shows the camera's picture
    // where the layout stood.
    ASSERT_TRUE(RunUntil([&] { return !m->ARContainer->activeInHierarchy(); }, 20.0f));
    EXPECT_FALSE(XRLoader::worker()->ended());
    Run(0.2f);
    const Texture hidden = backend->ReadFrame();
    frame = background->frame;
    EXPECT_TRUE(showsFilmed(hidden, onTheLayout, 30));
    EXPECT_FALSE(Near(Pixel(hidden, onTheLayout), kFloorColor, 60));

    // AR off: the touch view again, every item where it stood.
    ClickAt(CentreOf(Shown("ARToggle")));
    EXPECT_FALSE(ARToggle()->isOn());
    EXPECT_TRUE(m->cameraViewer->gameObject()->activeSelf());
    std::size_t i = 0;
    for (const auto& entry : m->itemManagerUser->ItemDictionary())
        EXPECT_LT(glm::distance(entry.item->transform()->position(), before[i++]), 1e-3f);
    Run(0.3f);
    EXPECT_TRUE(Near(Pixel(backend->ReadFrame(), TouchView(floorSpot)), kFloorColor, 45));
}

TEST_F(ARWindowTest, WithoutACameraARSaysItIsUnavailableAndStaysOff)
{
    for (int n = 0; n < 10; ++n)
        if (fs::exists("/dev/video" + std::to_string(n)))
            GTEST_SKIP() << "this machine has a video device";
    UseCamera("");
    OpenTheClientsLayout();
    GeneralManagerUser* m = GeneralManagerUser::Instance();
    Run(0.5f);
    ASSERT_FALSE(m->bARSupported);
    ClickAt(CentreOf(Shown("ARToggle")));
    ASSERT_TRUE(RunUntil([] { return ShownText("Augmented reality is not available on this device.") != nullptr; }, 2.0f));
    EXPECT_FALSE(ARToggle()->isOn());
    EXPECT_TRUE(m->cameraViewer->gameObject()->activeSelf());
    EXPECT_FALSE(m->ARContainer->activeInHierarchy() && m->floorGroup->transform()->parent() == m->ARContainer->transform());
}

} // namespace
