/*
 * Drives the file dialog with pointer clicks and checks what it lists, which path it shows and
 * what it reports back. The fixture builds a scene whose own button fills the canvas, a folder
 * tree on disk and one dialog object that a test may show several times. Show stores the reported
 * path in answer and counts reports in closings, while the static helpers read controls and rows
 * from the live scene objects. A dialog has to be closed before the next one is shown, because
 * Show throws while one is open.
 */
#include "services/look/FileBrowserDialog.h"
#include "services/look/FileBrowserPanel.h"
#include "tests/services/look/LookTempFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/windows/UserHands.h"

#include "engine/input/Screen.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <optional>

namespace fs = std::filesystem;

namespace {

// The dialog on a 1920 x 1080 screen over a scene with a button of its own,
// driven by pointer only.
class FileBrowserDialogTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetSize(1920, 1080);
        BuildScene();
        // The dialog gets a home of its own instead of the user's, so the Home button and the
        // default start folder lead to a known place.
        dialog = std::make_unique<FileBrowserDialog>(home.Folder("home"));
        site = files.Folder("site");
        // The names exercise the filter: two wanted endings in different case, an unwanted ending,
        // a hidden picture and a subfolder. With png and jpg asked for, only plan.png and
        // Photo.JPG may remain of the files directly in site.
        files.File("site/plan.png", "png");
        files.File("site/Photo.JPG", "jpg");
        files.File("site/notes.txt");
        files.File("site/.secret.png");
        files.Folder("site/older");
        files.File("site/older/first.png");
    }

    void BuildScene()
    {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvasObject = GameObject::Create("SceneCanvas");
        RectTransform::Get(canvasObject);
        canvasObject->AddComponent<Canvas>();
        GameObject* under = GameObject::Create("UnderButton", canvasObject->transform());
        // Stretched over the canvas, so that a click the dialog let through would land on this
        // button and raise underClicks.
        RectTransform::Get(under)->Stretch();
        under->AddComponent<Image>();
        under->AddComponent<Button>()->onClick.AddListener([this] { ++underClicks; });
    }

    void Show(FileDialogKind kind, std::string start = {}, std::vector<std::string> extensions = {"png", "jpg"})
    {
        FileDialogRequest request;
        request.kind = kind;
        request.title = "Pick";
        request.startFolder = std::move(start);
        request.extensions = std::move(extensions);
        // Forgets the answer of an earlier dialog, so has_value() tells whether this one has
        // reported. closings is not reset and counts over the whole test.
        answer.reset();
        dialog->Show(request, [this](const std::string& path) {
            ++closings;
            answer = path;
        });
        // Parks the pointer near a corner, so a new dialog does not start with it where the last
        // click left it.
        hands.MoveTo(Vector2(5.0f, 5.0f));
    }

    // The shown control of the dialog whose caption (or label) is `text`.
    static GameObject* Control(const std::string& text)
    {
        for (Text* t : FindObjectsOfType<Text>())
            if (t->text() == text && t->gameObject()->activeInHierarchy()) {
                // A button's caption sits on a child named "Text", so its parent is the control to
                // click; a plain label is returned itself. Control("plan.png") therefore gives the
                // row, not the caption inside it.
                GameObject* go = t->gameObject();
                return go->name == "Text" ? go->transform()->parent()->gameObject() : go;
            }
        return nullptr;
    }
    static std::string ShownPath()
    {
        // With no dialog on screen the result is an empty string, which no expected path equals.
        GameObject* path = FindGameObject("Path");
        return path ? path->GetComponent<Text>()->text() : std::string();
    }
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        GameObject* content = FindGameObject("Content");
        if (!content)
            return rows;
        // Rows are taken in child order, so comparing the result with a list checks the sorting as
        // well as the names.
        for (int i = 0; i < content->transform()->childCount(); ++i) {
            GameObject* row = content->transform()->GetChild(i)->gameObject();
            // Switched-off children are not on screen and do not count as rows.
            if (!row->activeSelf())
                continue;
            // The error line carries its Text on its own object, the other rows on a child. A row
            // without a caption gives its object name, so a failed comparison still shows which
            // object it was.
            Text* t = row->name == "Unreadable" ? row->GetComponent<Text>() : WindowStyleCaption(row);
            rows.push_back(t ? t->text() : row->name);
        }
        return rows;
    }
    static Text* WindowStyleCaption(GameObject* row)
    {
        Transform* t = row->transform()->Find("Text");
        return t ? t->gameObject()->GetComponent<Text>() : nullptr;
    }
    void DoubleClick(GameObject* target)
    {
        // The first click only selects. The centre is read again for the second one, so the target
        // must still exist after the first.
        hands.Click(target);
        hands.ClickAt(UserHands::CentreOf(target));
    }

    // Both folders are declared before dialog and so destroyed after it: the dialog never outlives
    // the files it shows.
    LookTempFolder home;
    LookTempFolder files;
    fs::path site;
    std::unique_ptr<FileBrowserDialog> dialog;
    // Empty optional means nothing reported yet; an empty string inside it means the dialog was
    // cancelled.
    std::optional<std::string> answer;
    int closings = 0;
    int underClicks = 0;
    // The hands run frames through this callback, so the engine has handled a click by the time
    // the call returns and tests can check its effect at once.
    UserHands hands{[this] { Frame(0.02f); }};
};

TEST_F(FileBrowserDialogTest, OpensAFileChosenByPointerFromTheRequestedFolder)
{
    Show(FileDialogKind::OPEN_FILE, site.string());
    EXPECT_EQ(ShownPath(), site.string());
    // Folders first, then pictures of either ending in any case; no hidden file, no text file.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"older/", "Photo.JPG", "plan.png"}));
    // Nothing is chosen yet: Open does nothing.
    EXPECT_FALSE(Control("Open")->GetComponent<Button>()->IsInteractable());
    hands.Click(Control("plan.png"));
    EXPECT_TRUE(Control("Open")->GetComponent<Button>()->IsInteractable());
    // The chosen row alone carries the selection mark, along its left edge.
    GameObject* mark = Control("plan.png")->transform()->Find("Selected")->gameObject();
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_FALSE(Control("Photo.JPG")->transform()->Find("Selected")->gameObject()->activeSelf());
    Vector3 row[4], stripe[4];
    RectTransform::Of(Control("plan.png"))->GetWorldCorners(row);
    RectTransform::Of(mark)->GetWorldCorners(stripe);
    // Corner 0 and corner 2 lie diagonally opposite, so the difference of their x is the stripe's
    // width. Sharing corner 0's x with the row puts the stripe at the left edge, and the limit of
    // 8 keeps it from covering the caption.
    EXPECT_FLOAT_EQ(stripe[0].x, row[0].x);
    EXPECT_LT(stripe[2].x - stripe[0].x, 8.0f);
    EXPECT_FALSE(answer.has_value());
    hands.Click(Control("Open"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (site / "plan.png").string());
    EXPECT_EQ(closings, 1);
    // The answer arrives with the click; the dialog gets one more frame before its objects are
    // expected to be gone.
    Frame(0.02f);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(FindGameObject("FileBrowserDialog"), nullptr);
    // The dialog was modal: the scene's own button under it never heard a click.
    EXPECT_EQ(underClicks, 0);
}

TEST_F(FileBrowserDialogTest, ADoubleClickEntersAFolderOrOpensAFile)
{
    Show(FileDialogKind::OPEN_FILE, site.string());
    // Entering a folder changes path and rows but reports nothing; the same gesture on a file
    // reports it without the Open button.
    DoubleClick(Control("older/"));
    EXPECT_EQ(ShownPath(), (site / "older").string());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"first.png"}));
    EXPECT_FALSE(answer.has_value());
    DoubleClick(Control("first.png"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (site / "older" / "first.png").string());
    EXPECT_EQ(closings, 1);
}

TEST_F(FileBrowserDialogTest, UpHomeAndTheFolderEachDialogStartsIn)
{
    // Without a start folder the first dialog shows home.
    Show(FileDialogKind::OPEN_FILE);
    EXPECT_EQ(ShownPath(), dialog->Home().string());
    // One dialog at a time.
    EXPECT_THROW(dialog->Show(FileDialogRequest(), [](const std::string&) {}), std::logic_error);
    hands.Click(Control("Cancel"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "");

    // From the request's folder up one level and back into it, then cancelled there.
    Show(FileDialogKind::OPEN_FILE, (site / "older").string());
    hands.Click(Control("Up"));
    EXPECT_EQ(ShownPath(), site.string());
    hands.Click(Control("Home"));
    EXPECT_EQ(ShownPath(), dialog->Home().string());
    hands.Click(Control("Up"));
    EXPECT_EQ(ShownPath(), dialog->Home().parent_path().string());
    // Home's parent is the temporary folder that holds it, so its row "home/" leads back down.
    DoubleClick(Control("home/"));
    EXPECT_EQ(ShownPath(), dialog->Home().string());
    Frame(0.02f);
    hands.Click(Control("Cancel"));
    EXPECT_EQ(*answer, "");

    // The next dialog without a usable start folder starts where the last closed.
    Show(FileDialogKind::OPEN_FILE, (files.path() / "no such folder").string());
    EXPECT_EQ(ShownPath(), dialog->Home().string());
    hands.Click(Control("Cancel"));
    // Three dialogs were shown and each was cancelled once, so a double report would give more
    // than 3.
    EXPECT_EQ(closings, 3);
}

TEST_F(FileBrowserDialogTest, UpStopsAtTheRoot)
{
    Show(FileDialogKind::OPEN_FILE, "/");
    EXPECT_EQ(ShownPath(), "/");
    // The root has no parent to go to. The click that follows checks that the disabled button
    // really leaves the path alone.
    EXPECT_FALSE(Control("Up")->GetComponent<Button>()->IsInteractable());
    hands.Click(Control("Up"));
    EXPECT_EQ(ShownPath(), "/");
}

TEST_F(FileBrowserDialogTest, AFolderDialogListsFoldersAndChoosesTheSelectedOrTheShownOne)
{
    Show(FileDialogKind::CHOOSE_FOLDER, site.string());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"older/"}));
    ASSERT_NE(Control("Choose"), nullptr);
    // No row is selected, so the folder being shown is the answer.
    hands.Click(Control("Choose"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, site.string());
    Frame(0.02f);

    Show(FileDialogKind::CHOOSE_FOLDER);
    EXPECT_EQ(ShownPath(), site.string()) << "starts where the last dialog closed";
    // A single click selects older/ without entering it, and Choose then prefers the selected row
    // to the shown folder.
    hands.Click(Control("older/"));
    hands.Click(Control("Choose"));
    EXPECT_EQ(*answer, (site / "older").string());
}

TEST_F(FileBrowserDialogTest, AFolderGoneFromUnderTheDialogIsALineNotACrash)
{
    files.Folder("site/vanishing");
    Show(FileDialogKind::OPEN_FILE, site.string());
    GameObject* row = Control("vanishing/");
    ASSERT_NE(row, nullptr);
    // Removed only after the dialog has listed it, so the row is stale when it is double-clicked.
    fs::remove_all(site / "vanishing");
    DoubleClick(row);
    EXPECT_EQ(ShownPath(), (site / "vanishing").string());
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // rfind with position 0 matches only at the start of the string. Only the prefix is compared,
    // as the reason after it comes from the failed read.
    EXPECT_EQ(rows[0].rfind("This folder cannot be read: ", 0), 0u) << rows[0];
    EXPECT_FALSE(Control("Open")->GetComponent<Button>()->IsInteractable());
    hands.Click(Control("Up"));
    EXPECT_EQ(ShownPath(), site.string());
    EXPECT_EQ(closings, 0);
}

TEST_F(FileBrowserDialogTest, TakenAwayWithItsSceneTheDialogClosesOnceAsCancelled)
{
    SceneManager::RegisterScene("Other", [] { GameObject::Create("Other"); });
    Show(FileDialogKind::OPEN_FILE, site.string());
    SceneManager::LoadScene("Other");
    // The frame lets the scene change take effect. The caller must still get its one answer, the
    // empty one, although no button was pressed.
    Frame(0.02f);
    EXPECT_EQ(closings, 1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "");
    EXPECT_FALSE(dialog->IsOpen());
}

} // namespace
