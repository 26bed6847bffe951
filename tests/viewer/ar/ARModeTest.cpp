/*
 * Tests the viewer's AR mode against a synthetic camera. A test lays out a picture sequence with
 * Play, opens the viewer on a stored layout, switches the AR toggle and steps to chosen source
 * frames, where it checks the tracked images, the container that carries the layout and the log.
 * Play has to come before the viewer opens, because the check for AR support runs in the scene's
 * first frames and depends on those settings. Each Step advances the clock by a thirtieth of a
 * second, so differences between frame numbers also measure the three-second delay before a lost
 * layout is hidden.
 */
#include "tests/viewer/ar/ARFixture.h"

#include "engine/ar/ARSession.h"
#include "engine/ar/TrackedImageManager.h"
#include "engine/render/Camera.h"
#include "services/localization/LocalizationManager.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"
#include "engine/ui/Text.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <fstream>

namespace {

using SyntheticFrames::Facing;
using SyntheticFrames::MakePicture;
using SyntheticFrames::Picture;
using SyntheticFrames::Placement;

// A snapshot in world space, so that poses taken under different parents can be compared.
struct Placed {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

Placed PoseOf(GameObject* go)
{
    Transform* t = go->transform();
    return {t->position(), t->rotation(), t->lossyScale()};
}

// The absolute value of the dot product is used because q and -q are the same rotation, and the
// cap at 1 keeps rounding from handing acos a value outside its range. Twice the arc cosine is the
// angle between the rotations, turned into degrees by 57.29578. The largest float below 1 already
// gives about 0.04 degrees, so the limit of 0.01 passes only when the dot product rounds to 1.
void ExpectSamePose(const Placed& a, const Placed& b, const std::string& what)
{
    EXPECT_LT(glm::distance(a.position, b.position), 1e-4f) << what;
    const float d = std::min(1.0f, std::fabs(glm::dot(a.rotation, b.rotation)));
    EXPECT_LT(2.0f * std::acos(d) * 57.29578f, 0.01f) << what;
    EXPECT_LT(glm::distance(a.scale, b.scale), 1e-4f) << what;
}

// Counts the exact info line in the capture. The count is cumulative over the life of the capture,
// so a test reads a new hide from the rise between two checks.
int Untracked(const LogCapture& log)
{
    int n = 0;
    for (const LogCapture::Entry& e : log.entries())
        n += e.level == LogLevel::Info && e.text == "UNTRACKED";
    return n;
}

class ARModeTest : public ARTest {
protected:
    static SaveData LayoutWithItems()
    {
        SaveData d = SampleLayout(30, 20);
        // The three items differ in position, and the cart is also turned by 45 degrees, so the
        // pose comparisons cover more than objects resting at the origin.
        d.itemSaveDictionary.Add(Guid(4), MakeItem(Guid(4), "", ItemType::RACK, {4}, {0, 0, 0}));
        d.itemSaveDictionary.Add(Guid(6), MakeItem(Guid(6), "", ItemType::SLITTER, {}, {2, 0, 2}));
        d.itemSaveDictionary.Add(Guid(7), MakeItem(Guid(7), "", ItemType::CART, {}, {-7, 0, 8}, {0, 45, 0}));
        return d;
    }
    // Needs Play to have run. Open steps two frames and this adds two more, by which time the
    // support check must have finished. The item count is checked as well, because loops over an
    // empty dictionary would pass without testing anything.
    GeneralManagerUser& OpenSupported()
    {
        GeneralManagerUser& m = Open(Store(SerializeSaveData(LayoutWithItems())));
        Frames(2);
        EXPECT_TRUE(m.bARSupported);
        EXPECT_GT(m.itemManagerUser->ItemDictionary().Count(), 0u);
        return m;
    }
    // Steps until the AR camera shows source frame `index`.
    void StepToFrame(std::int64_t index)
    {
        // Returns without stepping when the camera is already at or past `index`, so calls within
        // a test must use rising frame numbers. The limit of 400 steps ends the wait if the
        // sequence stops short.
        for (int guard = 0; guard < 400; ++guard) {
            const auto frame = ARSession::cameraFrame();
            if (frame && frame->index >= index)
                return;
            Step();
        }
        // FAIL leaves just this helper; the calling test goes on with its next line.
        FAIL() << "source frame " << index << " never came";
    }
    // Returns nullptr when no tracked image carries the name, so callers assert the result before
    // they use it.
    static TrackedImage* Image(const std::string& name)
    {
        for (TrackedImage* image : FindObjectsOfType<TrackedImage>(true))
            if (image->referenceName == name)
                return image;
        return nullptr;
    }
};

TEST_F(ARModeTest, TheLayoutStandsOnThePictureHidesThreeSecondsAfterItIsLostAndMovesToTheNextPicture)
{
    const Picture a = MakePicture("A", 0.20f, 0.30f, 11, 320);
    const Picture b = MakePicture("B", 0.25f, 0.25f, 12, 320);
    // Source frames: 0 to 5 show A clearly, 6 to 100 show it covered, 101 to 104 show it clearly
    // again and 105 to 108 show B alone. The frame numbers below depend on these loop counts. The
    // last angle of A climbs from 0 to 10 by frame 5 and then stays there, so the pose does not
    // jump when the cover comes.
    std::vector<std::vector<Placement>> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back({{&a, Facing(0.4f, 10.0f, 2.0f * i)}});
    for (int i = 0; i < 95; ++i) // 3.17 s with 60 % of the picture covered
        frames.push_back({{&a, Facing(0.4f, 10.0f, 10.0f), 0.6f}});
    for (int i = 0; i < 4; ++i)
        frames.push_back({{&a, Facing(0.4f, 10.0f, 10.0f)}});
    for (int i = 0; i < 4; ++i)
        frames.push_back({{&b, Facing(0.4f, 0.0f, 0.0f, Vector2(0.05f, 0.0f))}});
    Play({a, b}, frames);
    GeneralManagerUser& m = OpenSupported();
    // Starts after the viewer has opened, so the counts below cover AR mode alone.
    LogCapture log;
    UserHands hands = Hands();
    // A click takes three frames: the move, the press and the release. Hands() runs them through
    // Step, so they pass at the camera's frame time.
    hands.Click(FindGameObject("ARToggle"));
    ASSERT_TRUE(ARToggle()->isOn());
    EXPECT_FALSE(m.cameraViewer->gameObject()->activeSelf());

    StepToFrame(0);
    TrackedImage* imageA = Image("A");
    ASSERT_NE(imageA, nullptr);
    EXPECT_EQ(imageA->trackingState, TrackingState::TRACKING);
    // Half the picture's width: 0.20 gives 0.1.
    EXPECT_NEAR(imageA->transform()->localScale.x, 0.1f, 1e-6f);
    EXPECT_TRUE(m.ARContainer->activeSelf());
    EXPECT_EQ(m.ARContainer->transform()->parent(), imageA->transform());
    // The picture's own scale would shrink its child further, so the container's local scale has
    // to make up for it to keep this world scale.
    EXPECT_NEAR(m.ARContainer->transform()->lossyScale().x, 0.0007f, 1e-7f);
    EXPECT_LT(glm::distance(m.ARContainer->transform()->position(), imageA->transform()->position()), 1e-5f);
    // The first picture is placed as seen from a camera at the origin.
    EXPECT_LT(glm::distance(imageA->transform()->position(), Vector3(0.0f, 0.0f, 0.4f)), 0.01f);
    EXPECT_TRUE(m.ARCamera->enabled());

    // Covered: limited, not listed; the container waits 3 s, then hides once.
    StepToFrame(6);
    EXPECT_EQ(imageA->trackingState, TrackingState::LIMITED);
    EXPECT_TRUE(Follow()->trackedImages().empty());
    // Frame 93 is 87 frames after the first covered one, and 87 / 30 = 2.9 s, still inside the
    // delay. Frame 100, checked next, is the last covered frame, at 94 / 30 = 3.13 s.
    StepToFrame(6 + 87); // 2.9 s
    EXPECT_TRUE(m.ARContainer->activeSelf());
    EXPECT_EQ(Untracked(log), 0);
    StepToFrame(6 + 94); // 3.13 s
    EXPECT_FALSE(m.ARContainer->activeSelf());
    EXPECT_EQ(Untracked(log), 1);
    // Once the container has gone, the lost picture is back at unit scale. The 0.1 therefore has
    // to be applied again when it returns.
    EXPECT_EQ(imageA->transform()->localScale, Vector3(1.0f));

    // Back in sight: shown again, at its world scale.
    StepToFrame(101);
    EXPECT_TRUE(m.ARContainer->activeSelf());
    EXPECT_EQ(m.ARContainer->transform()->parent(), imageA->transform());
    EXPECT_NEAR(m.ARContainer->transform()->lossyScale().x, 0.0007f, 1e-7f);
    // Coming back into sight adds no line; only a loss does.
    EXPECT_EQ(Untracked(log), 1);

    // Another picture while the first is out of sight takes the container at once.
    StepToFrame(105);
    TrackedImage* imageB = Image("B");
    ASSERT_NE(imageB, nullptr);
    EXPECT_EQ(m.ARContainer->transform()->parent(), imageB->transform());
    EXPECT_TRUE(m.ARContainer->activeSelf());
    // The handover logs its own loss of A without the three-second wait, which raises the count
    // from 1 to 2.
    EXPECT_EQ(Untracked(log), 2);
    EXPECT_NEAR(m.ARContainer->transform()->lossyScale().x, 0.0007f, 1e-7f);
    // B was placed from the camera's pose, which A gave.
    EXPECT_LT(glm::distance(imageB->transform()->position(), Vector3(0.05f, 0.0f, 0.4f)), 0.02f);
}

// Calls the handler directly with lists that hold an empty Ref, to fix how far it gets and that it
// does not change the caller's lists.
TEST_F(ARModeTest, AMissingEntryEndsTheHandlerAndLeavesTheEventsListsAsTheyWere)
{
    const Picture a = MakePicture("A", 0.20f, 0.30f, 11, 320);
    Play({a}, {{{&a, Facing(0.4f)}}, {{&a, Facing(0.4f)}}});
    OpenSupported();
    Hands().Click(FindGameObject("ARToggle"));
    StepToFrame(0);
    ImageTrackingManager* follow = Follow();
    TrackedImage* image = Image("A");
    ASSERT_NE(image, nullptr);
    // One entry is present beforehand, so the empty list after the first call shows that the
    // handler drops its old content before it reads the new.
    ASSERT_EQ(follow->trackedImages().size(), 1u);

    TrackedImagesChangedEventArgs args;
    // The missing entry comes first, so the valid one behind it is not reached, nor is the updated
    // list.
    args.added = {Ref<TrackedImage>(), Ref<TrackedImage>(image)};
    args.updated = {Ref<TrackedImage>(image)};
    follow->OnTrackedImagesChanged(args);
    EXPECT_TRUE(follow->trackedImages().empty());
    EXPECT_EQ(args.added.size(), 2u);
    EXPECT_EQ(args.updated.size(), 1u);

    args.added = {Ref<TrackedImage>(image)};
    // Here the added list is complete and the updated one breaks off after its first entry: one
    // plus one gives two, with the same image listed twice.
    args.updated = {Ref<TrackedImage>(image), Ref<TrackedImage>()};
    follow->OnTrackedImagesChanged(args);
    EXPECT_EQ(follow->trackedImages().size(), 2u); // the entries before the missing one
    EXPECT_EQ(args.added.size(), 1u);
}

TEST_F(ARModeTest, APictureLostAndAnotherOfAnotherSizeKeepsTheContainersWorldScale)
{
    const Picture a = MakePicture("A", 0.20f, 0.30f, 11, 320);
    const Picture b = MakePicture("B", 0.30f, 0.40f, 12, 320);
    // Source frames: 0 to 2 show A, 3 to 97 show nothing and 98 to 100 show B. The gap of 95
    // frames lasts 3.17 s, longer than the delay, so the container is already hidden when B
    // appears.
    std::vector<std::vector<Placement>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back({{&a, Facing(0.4f)}});
    for (int i = 0; i < 95; ++i)
        frames.push_back({});
    for (int i = 0; i < 3; ++i)
        frames.push_back({{&b, Facing(0.55f)}});
    Play({a, b}, frames);
    GeneralManagerUser& m = OpenSupported();
    LogCapture log;
    Hands().Click(FindGameObject("ARToggle"));
    StepToFrame(98);
    EXPECT_EQ(Untracked(log), 1);
    StepToFrame(99);
    ASSERT_NE(Image("B"), nullptr);
    EXPECT_EQ(m.ARContainer->transform()->parent(), Image("B")->transform());
    // B is 0.30 wide and gets 0.15, where A had 0.1. A container that kept its local scale from A
    // would come out 1.5 times too large.
    EXPECT_NEAR(Image("B")->transform()->localScale.x, 0.15f, 1e-6f);
    EXPECT_NEAR(m.ARContainer->transform()->lossyScale().x, 0.0007f, 1e-7f);
}

TEST_F(ARModeTest, OnThenOffPutsEveryPoseBackAndAResetLosesNothing)
{
    const Picture a = MakePicture("A", 0.20f, 0.30f, 11, 320);
    // Source frames 0 to 2 are empty and 3 to 10 show A moving and turning, so the layout has been
    // carried through several poses before it is put back.
    std::vector<std::vector<Placement>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back({});
    for (int i = 0; i < 8; ++i)
        frames.push_back({{&a, Facing(0.4f + 0.01f * i, 5.0f * i, 4.0f * i, Vector2(0.01f * i, 0.0f))}});
    Play({a}, frames);
    GeneralManagerUser& m = OpenSupported();
    std::vector<std::pair<std::string, GameObject*>> objects{{"floorGroup", m.floorGroup.get()},
                                                             {"ARContainer", m.ARContainer.get()}};
    for (const auto& entry : m.itemManagerUser->ItemDictionary())
        objects.emplace_back(entry.key, entry.item.get());
    // Taken before the toggle is touched; before[i] belongs to objects[i], which the final loop
    // relies on.
    std::vector<Placed> before;
    for (const auto& [name, go] : objects)
        before.push_back(PoseOf(go));

    UserHands hands = Hands();
    hands.Click(FindGameObject("ARToggle"));
    // Nothing is shown before a picture is found.
    StepToFrame(2);
    EXPECT_FALSE(m.ARContainer->activeInHierarchy());
    // The floor is already under the container while nothing is shown, so finding a picture later
    // needs to place the container alone.
    EXPECT_EQ(m.floorGroup->transform()->parent(), m.ARContainer->transform());
    StepToFrame(6);
    ASSERT_NE(Image("A"), nullptr);
    EXPECT_TRUE(m.ARContainer->activeInHierarchy());

    // A reset while the layout stands on the picture: the picture goes, the layout stays.
    const std::size_t items = m.itemManagerUser->ItemDictionary().Count();
    // A Ref turns false once its object is destroyed, which the check after the two steps uses.
    const Ref<TrackedImage> old = Image("A");
    m.arSession->Reset();
    // The container must be detached within Reset itself. If it were still a child when the
    // picture is destroyed, the layout would go with it.
    EXPECT_EQ(m.ARContainer->transform()->parent(), nullptr);
    Step(2);
    EXPECT_FALSE(old);
    // Existence is checked through the Refs, because the raw pointers in `objects` do not show
    // that an object has been destroyed.
    ASSERT_TRUE(m.ARContainer);
    ASSERT_TRUE(m.floorGroup);
    EXPECT_EQ(m.itemManagerUser->ItemDictionary().Count(), items);
    for (const auto& entry : m.itemManagerUser->ItemDictionary())
        EXPECT_TRUE(entry.item) << entry.key;
    StepToFrame(9); // found again after the reset

    hands.Click(FindGameObject("ARToggle"));
    ASSERT_FALSE(ARToggle()->isOn());
    EXPECT_TRUE(m.cameraViewer->gameObject()->activeSelf());
    EXPECT_FALSE(m.ARCamera->enabled());
    EXPECT_FALSE(m.imageManager->activeSelf());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ASSERT_NE(objects[i].second, nullptr);
        EXPECT_EQ(objects[i].second->transform()->parent(), nullptr) << objects[i].first;
        // The parent is null at this point, so the pose compared is the object's own and owes
        // nothing to the container.
        ExpectSamePose(PoseOf(objects[i].second), before[i], objects[i].first);
    }
}

// Where AR cannot run, every switch of the toggle shows the notice, the
// toggle ends off and nothing moves.
class ARUnsupportedTest : public ARModeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ARUnsupportedTest, TheToggleSaysSoAndMovesNothing)
{
    const std::string why = GetParam();
    // With no source named, a machine that has a camera could offer AR after all, and the case
    // would not hold there.
    if (why == "no video device" && std::filesystem::exists("/dev/video0"))
        GTEST_SKIP() << "this machine has a camera";
    const Picture a = MakePicture("A", 0.20f, 0.30f, 11, 320);
    Play({a}, {{{&a, Facing(0.4f)}}});
    // Play has left a complete, working set-up; the branch for the parameter then breaks one part
    // of it, so the refusal has that single cause.
    XRSettings s = XRLoader::settings();
    if (why == "no video device")
        s.cameraSource.clear();
    else if (why == "missing video file")
        s.cameraSource = (folder() / "none.mp4").string();
    else if (why == "device that does not open")
        s.cameraSource = "/dev/video99";
    else if (why == "picture size 0")
        std::ofstream(s.libraryFile) << R"({"images": [{"name": "A", "file": "A.png", "width": 0, "height": 0.3}]})";
    else if (why == "undecodable picture")
        std::ofstream(s.libraryFile.parent_path() / "A.png") << "not a picture";
    else if (why == "missing library")
        s.libraryFile = folder() / "none.json";
    // Needed before Open, so that the support check meets the changed settings. The streams above
    // are temporaries, closed at the end of their statements, so the rewritten files are complete
    // by now.
    XRLoader::Configure(s);
    // Created before the viewer opens, because the warning is logged while the scene starts.
    LogCapture log;
    GeneralManagerUser& m = Open(Store(SerializeSaveData(LayoutWithItems())));
    Frames(2);
    ASSERT_FALSE(m.bARSupported);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AR is not available"));
    WindowPopupInfo* notice = hub->messages->windowPopupInfoReference.get();
    UserHands hands = Hands();
    hands.Click(FindGameObject("ARToggle"));
    EXPECT_TRUE(notice->gameObject()->activeInHierarchy());
    EXPECT_EQ(notice->confirmationMessageReference->text(), hub->localization->GetLocalizedValue("vesk_arunsupported"));
    // The click turned the toggle on; it has to be off again without a second click.
    EXPECT_FALSE(ARToggle()->isOn());
    EXPECT_TRUE(m.cameraViewer->gameObject()->activeSelf());
    EXPECT_FALSE(m.imageManager->activeSelf());
    EXPECT_EQ(m.floorGroup->transform()->parent(), nullptr);
    for (const auto& entry : m.itemManagerUser->ItemDictionary())
        EXPECT_EQ(entry.item->transform()->parent(), nullptr) << entry.key;
}

// The strings must match the comparisons in the test exactly. A name that matches none would leave
// the working set-up in place, and the test would fail where it expects AR to be unsupported.
INSTANTIATE_TEST_SUITE_P(Causes, ARUnsupportedTest,
                         ::testing::Values("no video device", "missing video file", "device that does not open",
                                           "picture size 0", "undecodable picture", "missing library"));

TEST_F(ARModeTest, BeforeTheCheckHasFinishedARModeOnlyShowsTheNotice)
{
    const Picture a = MakePicture("A", 0.20f, 0.30f, 11, 320);
    Play({a}, {{{&a, Facing(0.4f)}}});
    const Configuracion c = Store(SerializeSaveData(LayoutWithItems()));
    sessions().CurrentConfiguracion(*data().CheckUUIDConfiguracion(c.uuid));
    // Open is not used here because it runs two frames. Without any frame the support check is
    // still pending, which is the state under test.
    SceneManager::LoadScene(SceneNames().userSceneName);
    GeneralManagerUser* m = GeneralManagerUser::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->bARSupported);
    // Called directly, since a click through UserHands would run frames and let the check proceed.
    m->ARMode(true);
    EXPECT_EQ(hub->messages->windowPopupInfoReference->confirmationMessageReference->text(),
              hub->localization->GetLocalizedValue("vesk_arunsupported"));
    EXPECT_TRUE(m->cameraViewer->gameObject()->activeSelf());
    EXPECT_EQ(m->floorGroup->transform()->parent(), nullptr);
    // The early refusal must not stick: once frames run, the check still completes and reports
    // support.
    Frames(3);
    EXPECT_TRUE(m->bARSupported);
}

} // namespace
