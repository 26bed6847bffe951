/*
 * Sizes the map from two marks on the floor picture and the real distance between them, worked
 * entirely with pointer and keys. A test opens a configuration with a picture, picks the reference
 * option, sets the marks, types the distance and applies it; the option must be chosen first,
 * since the picture and its fields are only on screen then. Marks are counted in picture pixels
 * from the centre, while the pointer works in screen pixels, so the helpers convert between the
 * two. The last test checks that conversion for several screens and picture shapes.
 */
#include "tests/editor/FloorPictureFixture.h"

#include "editor/SetMapSizeFromReference.h"
#include "engine/core/Culture.h"
#include "engine/input/Screen.h"
#include "engine/scene/Find.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

class MapSizeFromReferenceTest : public FloorPictureTest {
protected:
    // Resetting here rather than in the test covers one that stops early at a failed assertion.
    void TearDown() override
    {
        Culture::Reset();
        FloorPictureTest::TearDown();
    }

    // A configuration laid out at 40 x 20 with a 1000 x 500 floor picture.
    GeneralManager& OpenWithPicture(int width = 1000, int height = 500)
    {
        // Stored and compared later: the tests read this configuration's row again to see what was
        // written.
        stored = Store(SerializeSaveData(Layout()), TwoColours(width, height, {220, 40, 40}, {40, 40, 220}).EncodePNG());
        PreparePopups();
        return Open(stored);
    }
    // Hidden objects of the same name are passed over; null means that nothing by that name is on
    // screen.
    static GameObject* Shown(const std::string& name)
    {
        for (RectTransform* rt : FindObjectsOfType<RectTransform>())
            if (rt->gameObject()->name == name && rt->gameObject()->activeInHierarchy())
                return rt->gameObject();
        return nullptr;
    }
    static GameObject* ShownText(const std::string& text)
    {
        for (Text* t : FindObjectsOfType<Text>())
            if (t->text() == text && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        return nullptr;
    }
    // The settings button, the map-size dropdown, then its reference option.
    void ChooseReferenceOption(GeneralManager& m)
    {
        // The panel can still be open from an earlier round, as after an apply, and then the
        // button is left alone.
        if (!m.settingsPanel->activeInHierarchy())
            hands.Click(Shown("SettingsButton"));
        ASSERT_TRUE(m.settingsPanel->activeInHierarchy());
        hands.Click(Shown("MapSizeSettingDropdown"));
        // The option is found by its caption, which is on screen only while the list is open.
        GameObject* option = ShownText(m.dropdownOptionData1);
        ASSERT_NE(option, nullptr) << "the dropdown's list did not open";
        // The caption sits inside the option's row, and the row is what takes the click.
        hands.Click(option->transform()->parent()->gameObject());
        ASSERT_TRUE(m.mapSizeSetFromReference->activeInHierarchy());
        hands.MoveTo(Vector2(5.0f, 5.0f));
    }
    // Corners 0 and 2 lie diagonally opposite, so they are enough for position and size.
    static Rect ScreenRect(GameObject* go)
    {
        Vector3 c[4];
        RectTransform::Of(go)->GetWorldCorners(c);
        return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
    }
    // Marks at picture pixels (x, 0) from the centre: primary for the first, secondary for the second.
    void Mark(int button, float pictureX)
    {
        GameObject* picture = Shown("ReferenceImage");
        const Rect r = ScreenRect(picture);
        // Screen pixels for one picture pixel: a 1000 pixel picture shown 1836 wide gives 1.836,
        // so a mark at -100 lands 183.6 to the left of the centre.
        const float perPixel = r.width / static_cast<float>(GeneralManager::Instance()->floorTexture->Width());
        const Vector2 p(r.x + r.width / 2 + pictureX * perPixel, r.y + r.height / 2);
        hands.MoveTo(p);
        Input::feed().SetMouseButton(button, true);
        Frame(0.02f);
        Input::feed().SetMouseButton(button, false);
        Frame(0.02f);
    }
    void TypeDistance(const std::string& text)
    {
        hands.Click(Shown("DistanceInputField"));
        hands.Retype(text);
        // Return ends the entry, after which the distance is read.
        hands.Press(KeyCode::RETURN);
    }
    SetMapSizeFromReference* Reference() { return FindObjectOfType<SetMapSizeFromReference>(); }

    Configuracion stored;
};

TEST_F(MapSizeFromReferenceTest, TwoMarksAndTheirDistanceSizeTheMapWhichTheSettingsThenStore)
{
    GeneralManager& m = OpenWithPicture();
    ChooseReferenceOption(m);
    // 1920 / 918 is above 2: the picture is fitted to 85 % of the screen height.
    const Rect shown = ScreenRect(Shown("ReferenceImage"));
    // 85 % of 1080 is 918, and the 2:1 picture is then 1836 wide, which still fits into 1920.
    EXPECT_NEAR(shown.height, 918.0f, 0.5f);
    EXPECT_NEAR(shown.width, 1836.0f, 0.5f);

    Mark(0, -100.0f);
    Mark(1, 100.0f);
    EXPECT_NEAR(Reference()->MarkerPosition(1).x, -100.0f, 0.5f);
    EXPECT_NEAR(Reference()->MarkerPosition(2).x, 100.0f, 0.5f);
    // The marks are drawn where they were set.
    EXPECT_NEAR(UserHands::CentreOf(Shown("Marker1")).x, shown.x + shown.width / 2 - 183.6f, 1.0f);
    TypeDistance("10");
    EXPECT_FLOAT_EQ(Reference()->realDistance(), 10.0f);
    hands.Click(Shown("ApplyButton"));
    // The marks are 200 picture pixels apart and stand for 10, so one pixel is 0.05: 1000 pixels
    // make 50 and 500 make 25. The tolerance leaves room for the pointer's rounding.
    EXPECT_NEAR(m.MapWidth(), 50.0f, 0.2f);
    EXPECT_NEAR(m.MapHeight(), 25.0f, 0.1f);
    // Back on the direct option, whose fields show the new size.
    EXPECT_FALSE(m.mapSizeSetFromReference->activeInHierarchy());
    // Applying switches the dropdown back to its first entry, the direct sizes.
    EXPECT_EQ(m.mapSizeSettingDropdown->value(), 0);
    EXPECT_NEAR(std::stof(m.mapWidthInputField->text()), 50.0f, 0.2f);
    EXPECT_NEAR(std::stof(m.mapHeightInputField->text()), 25.0f, 0.1f);
    // Nothing is stored before the settings are confirmed.
    EXPECT_EQ(DeserializeSaveData(*Stored(stored).binario_escena).mapWidth, 40);

    hands.Click(Shown("SaveButton"));
    hands.Click(Shown("YesButton"));
    const SaveData saved = DeserializeSaveData(*Stored(stored).binario_escena);
    EXPECT_EQ(saved.mapWidth, 50);
    EXPECT_EQ(saved.mapHeight, 25);
}

TEST_F(MapSizeFromReferenceTest, MarksAreClampedToThePictureAndTheDistanceIsReadInTheCulture)
{
    Culture::SetCurrent(std::make_shared<Culture>("dd/MM/yyyy", ','));
    GeneralManager& m = OpenWithPicture();
    ChooseReferenceOption(m);
    Mark(0, -100.0f);
    Mark(1, 100.0f);
    // With the comma as decimal sign this is 12.5; over 200 pixels that is 0.0625 each, which
    // gives 62.5 by 31.25 for the whole picture.
    TypeDistance("12,5");
    EXPECT_FLOAT_EQ(Reference()->realDistance(), 12.5f);
    // Text that is no number keeps the distance.
    TypeDistance("twelve");
    EXPECT_FLOAT_EQ(Reference()->realDistance(), 12.5f);
    hands.Click(Shown("ApplyButton"));
    EXPECT_NEAR(m.MapWidth(), 62.5f, 0.2f);
    EXPECT_NEAR(m.MapHeight(), 31.25f, 0.1f);

    // A mark at the picture's very edge stays on it.
    ChooseReferenceOption(m);
    EXPECT_EQ(Reference()->MarkerPosition(1), Vector2(0.0f)) << "the marks start at the centre again";
    const Rect shown = ScreenRect(Shown("ReferenceImage"));
    // Mark only moves along the middle line, so the corner is set by hand. The pointer stays 0.01
    // inside the picture in order to hit it, which puts the mark just short of half the size, 500
    // by 250.
    hands.MoveTo(Vector2(shown.x + shown.width - 0.01f, shown.y + shown.height - 0.01f));
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
    EXPECT_LE(Reference()->MarkerPosition(1).x, 500.0f);
    EXPECT_LE(Reference()->MarkerPosition(1).y, 250.0f);
    EXPECT_GT(Reference()->MarkerPosition(1).x, 499.0f);
}

TEST_F(MapSizeFromReferenceTest, MarksOnOneSpotAreRefusedWithAMessage)
{
    GeneralManager& m = OpenWithPicture();
    ChooseReferenceOption(m);
    Mark(0, 40.0f);
    // Both marks on one spot are zero pixels apart, and no scale can be worked out from that.
    Mark(1, 40.0f);
    TypeDistance("10");
    hands.Click(Shown("ApplyButton"));
    ASSERT_TRUE(NoticeShown());
    EXPECT_EQ(NoticeText(), Message(SetMapSizeFromReference::kMessageMarksTogether));
    // A refusal keeps the stored layout's 40 by 20 and leaves the reference option open, so the
    // marks can be set again.
    EXPECT_FLOAT_EQ(m.MapWidth(), 40.0f);
    EXPECT_FLOAT_EQ(m.MapHeight(), 20.0f);
    EXPECT_TRUE(m.mapSizeSetFromReference->activeInHierarchy());
    AcceptNotice();
    // Back leaves the reference picture for the direct fields.
    hands.Click(Shown("BackButton"));
    EXPECT_FALSE(m.mapSizeSetFromReference->activeInHierarchy());
    EXPECT_TRUE(m.mapSizeSetDirect->activeInHierarchy());
}

TEST_F(MapSizeFromReferenceTest, ThePictureFitsTheScreenWidthOr85PercentOfItsHeightAtAnyCanvasScale)
{
    // The expected scale is given in screen pixels for each picture pixel; the canvas factor says
    // how many screen pixels one canvas unit covers.
    struct Case {
        int screenWidth, screenHeight, pictureWidth, pictureHeight;
        float screenPixelsPerPicturePixel;
        float canvasFactor;
    };
    // The screen width over 85 % of its height is compared with the picture's own ratio. On the
    // doubled screen the height fit is 1836 / 1200 = 1.53, and with factor 2 the image scale is
    // 0.765, the same as on the smaller screen.
    const Case cases[] = {
        {1920, 1080, 1600, 1200, 918.0f / 1200.0f, 1.0f}, // 2.09 > 1.33: height fit
        {1920, 1080, 2500, 1000, 1920.0f / 2500.0f, 1.0f}, // 2.09 <= 2.5: width fit
        {3840, 2160, 1600, 1200, 1836.0f / 1200.0f, 2.0f},
        {3840, 2160, 2500, 1000, 3840.0f / 2500.0f, 2.0f},
    };
    GeneralManager& m = OpenWithPicture(8, 8);
    ChooseReferenceOption(m);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " / " + std::to_string(c.pictureWidth));
        Screen::SetSize(c.screenWidth, c.screenHeight);
        // The small picture only served to open the option; each case puts its own size into the
        // manager, and the fit is worked out again by the call below.
        m.floorTexture = std::make_shared<Texture>(c.pictureWidth, c.pictureHeight);
        SetMapSizeFromReference* reference = Reference();
        reference->SetupReferenceImage();
        ASSERT_TRUE(reference->imageSetup());
        // The scale is held in canvas units, so the screen value is divided by the canvas factor,
        // while the rectangle checked next is in screen pixels and is not.
        EXPECT_NEAR(reference->imageScale(), c.screenPixelsPerPicturePixel / c.canvasFactor, 1e-4f);
        const Rect shown = ScreenRect(reference->gameObject());
        EXPECT_NEAR(shown.width, c.pictureWidth * c.screenPixelsPerPicturePixel, 0.5f);
        EXPECT_NEAR(shown.height, c.pictureHeight * c.screenPixelsPerPicturePixel, 0.5f);
    }
}

} // namespace
