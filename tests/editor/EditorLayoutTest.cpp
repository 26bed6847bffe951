// The editor's panels at the supported screen sizes: every caption of the
// category buttons, each category's kinds, the tool bar, the top bar and the
// settings panel stays whole on one line inside its control.

#include "editor/CategoryManager.h"
#include "tests/support/SampleLayout.h"
#include "engine/input/Screen.h"
#include "engine/scene/Find.h"
#include "engine/ui/Canvas.h"
#include "tests/editor/EditorFixture.h"
#include "tests/windows/scenes/CaptionChecks.h"

namespace {

class EditorLayoutTest : public EditorTest, public ::testing::WithParamInterface<CaptionChecks::ScreenSize> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
    }
    static void Check(const std::string& where)
    {
        Canvas::ForceUpdateCanvases();
        CaptionChecks::CheckCaptions(where);
    }
};

TEST_P(EditorLayoutTest, EveryCaptionOfTheEditorFitsOnOneLine)
{
    SaveData d = SampleLayout(40, 20);
    GeneralManager& m = Open(Store(SerializeSaveData(d)));
    Frames(2);
    Check("categories");

    CategoryManager* categories = FindObjectOfType<CategoryManager>();
    ASSERT_NE(categories, nullptr);
    for (int category = 0; category < CategoryManager::kCategoryCount; ++category) {
        categories->SetItemButtons(category);
        Frame();
        Check("category " + std::to_string(category));
    }
    categories->SetCategoryButtons();

    m.settingsPanel->SetActive(true);
    Frame();
    Check("settings panel");
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorLayoutTest, ::testing::ValuesIn(CaptionChecks::kScreens),
                         CaptionChecks::ScreenName);

} // namespace
