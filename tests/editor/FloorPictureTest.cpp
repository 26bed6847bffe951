/*
 * Loads floor pictures through the dialog and compares four places that must agree afterwards: the
 * stored row, the session's configuration, the manager's texture and the controls around it. A
 * picture that loads has to reach all of them, while a bad file or a refused write has to leave
 * all of them as they were and raise a notice. Each test stores its configuration before opening
 * the editor, and reads the row afresh through Stored rather than relying on its own copy.
 */
#include "tests/editor/FloorPictureFixture.h"

#include "editor/LoadImageButton.h"
#include "engine/render/Material.h"
#include "engine/scene/Find.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "tests/support/LogCapture.h"

namespace {

TEST_F(FloorPictureTest, TheChosenPictureIsStoredAtOnceAndLaidOnTheFloor)
{
    const Configuracion c = Store(SerializeSaveData(Layout()));
    GeneralManager& m = Open(c);
    ASSERT_FALSE(m.floorTexture);
    ASSERT_FALSE(m.floorSetToggle->IsInteractable());
    const Texture picture = TwoColours(4000, 3000, {200, 30, 30}, {30, 30, 200});
    // "#", "%" and spaces are part of the file's name.
    const auto path = Write("site #2 100% plan.png", picture.EncodePNG());

    // The steps of ChoosePicture are spelled out here because the request is inspected while the
    // dialog is still open.
    hands.Click(FindGameObject("LoadImageButton"));
    ASSERT_EQ(browser->Requests().size(), 1u);
    EXPECT_EQ(browser->Requests()[0].kind, FileDialogKind::OPEN_FILE);
    EXPECT_EQ(browser->Requests()[0].title, "Load picture");
    EXPECT_EQ(browser->Requests()[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg"}));
    browser->Close(path.string());

    // Larger than the decoder's first guess, the picture keeps its own size.
    ASSERT_TRUE(m.floorTexture);
    EXPECT_EQ(m.floorTexture->Width(), 4000);
    EXPECT_EQ(m.floorTexture->Height(), 3000);
    EXPECT_EQ(m.floorTexture->Pixels(), picture.Pixels());
    EXPECT_TRUE(m.floorSetToggle->IsInteractable());
    EXPECT_TRUE(m.floorSetToggle->isOn());
    EXPECT_TRUE(m.mapLoadedOK->activeSelf());
    EXPECT_FALSE(m.mapLoadedERROR->activeSelf());
    // The second option, sizing the map from the reference picture, exists only while there is a
    // picture; without one the list holds a single entry.
    EXPECT_EQ(m.mapSizeSettingDropdown->options().size(), 2u);
    EXPECT_EQ(m.floorMaterial->mainTexture, m.floorTexture);
    EXPECT_TRUE(m.floorMaterial->color == Color::white());

    // Stored at once as RGBA PNG, the layout record untouched.
    const Configuracion row = Stored(c);
    ASSERT_TRUE(row.binario_imagen.has_value());
    Texture stored;
    // The stored bytes are decoded and compared by pixel, so the check does not depend on how the
    // encoder packs them.
    stored.LoadImage(*row.binario_imagen);
    EXPECT_EQ(stored.Pixels(), picture.Pixels());
    EXPECT_EQ(row.binario_escena, c.binario_escena);
    // The session holds its own copy of the configuration, which must follow the row.
    EXPECT_EQ(sessions().CurrentConfiguracion()->binario_imagen, row.binario_imagen);
    EXPECT_FALSE(NoticeShown());

    // The next visit of the editor shows it again.
    GeneralManager& again = Open(Stored(c));
    ASSERT_TRUE(again.floorTexture);
    EXPECT_EQ(again.floorTexture->Width(), 4000);
}

TEST_F(FloorPictureTest, AJpegIsStoredAsPngAndACancelledDialogLoadsNothing)
{
    const Configuracion c = Store(SerializeSaveData(Layout()));
    GeneralManager& m = Open(c);
    // An empty path is how the dialog reports that the user cancelled.
    ChoosePicture("");
    EXPECT_FALSE(m.floorTexture);
    EXPECT_FALSE(Stored(c).binario_imagen.has_value());
    EXPECT_FALSE(NoticeShown());

    // The capital extension checks that a file is not turned away for the case of its name.
    ChoosePicture(Write("photo.JPG", Jpeg(64, 48)));
    ASSERT_TRUE(m.floorTexture);
    EXPECT_EQ(m.floorTexture->Width(), 64);
    const auto bytes = *Stored(c).binario_imagen;
    // A PNG opens with an eight-byte signature whose second to fourth bytes spell its name.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(bytes[2], 'N');
    EXPECT_EQ(bytes[3], 'G');
}

TEST_F(FloorPictureTest, AFileThatIsNoUsablePictureIsToldByNameAndChangesNothing)
{
    // The configuration starts with a picture, so "nothing changed" is measured against something
    // real and not against an empty floor.
    const Texture before = TwoColours(8, 4, {10, 200, 10}, {10, 10, 10});
    const Configuracion c = Store(SerializeSaveData(Layout()), before.EncodePNG());
    PreparePopups();
    GeneralManager& m = Open(c);
    // Later comparisons are between pointers: even an equal picture loaded anew would count as a
    // change.
    const std::shared_ptr<Texture> shown = m.floorTexture;
    ASSERT_TRUE(shown);

    const std::vector<std::uint8_t> png = TwoColours(16, 16, {1, 2, 3}, {4, 5, 6}).EncodePNG();
    std::vector<std::uint8_t> wide;
    // One row of 9000 opaque pixels makes a well-formed PNG, so only its dimensions can get it
    // refused.
    std::vector<std::uint8_t> wideRgba(9000 * 4, 255);
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &wide, 9000, 1, 4, wideRgba.data(), 9000 * 4);
    const auto huge = Write("huge.png", png);
    // Growing the file pads it after the valid PNG, leaving it one byte over the limit; the byte
    // count is what must stop it.
    std::filesystem::resize_file(huge, Texture::MAX_INPUT_BYTES + 1);

    struct Case {
        std::filesystem::path path;
        int code;
    };
    // Files that can be read but hold no acceptable picture get one message; a missing path and a
    // folder with a picture's name, which cannot be read as files, get the other.
    const Case cases[] = {
        {Write("notes.png", std::vector<std::uint8_t>{'p', 'l', 'a', 'n'}), LoadImageButton::kMessageNotAPicture},
        {Write("cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2)),
         LoadImageButton::kMessageNotAPicture},
        {Write("wide.png", wide), LoadImageButton::kMessageNotAPicture},
        {huge, LoadImageButton::kMessageNotAPicture},
        {folder.path() / "gone.png", LoadImageButton::kMessageUnreadable},
        {folder.Folder("folder.png"), LoadImageButton::kMessageUnreadable},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.path.filename().string());
        LogCapture log;
        ChoosePicture(bad.path);
        ASSERT_TRUE(NoticeShown());
        EXPECT_EQ(NoticeText(), Message(bad.code, bad.path.filename().string()));
        EXPECT_EQ(m.floorTexture, shown);
        EXPECT_EQ(m.floorMaterial->mainTexture, shown);
        EXPECT_EQ(Stored(c).binario_imagen, c.binario_imagen);
        EXPECT_EQ(sessions().CurrentConfiguracion()->binario_imagen, c.binario_imagen);
        EXPECT_TRUE(m.mapLoadedOK->activeSelf());
        EXPECT_TRUE(log.Contains(LogLevel::Error, bad.path.filename().string()));
        // The notice has to be gone before the next case, or that case could pass on this one's
        // notice.
        AcceptNotice();
        ASSERT_FALSE(NoticeShown());
    }
}

TEST_F(FloorPictureTest, APictureThatCannotBeStoredIsToldAndTheFloorStaysAsItWas)
{
    const Configuracion c = Store(SerializeSaveData(Layout()));
    PreparePopups();
    GeneralManager& m = Open(c);
    // The two result labels are recorded instead of assumed, since the test only asks that a
    // failed store leaves them alone.
    const bool okShown = m.mapLoadedOK->activeSelf(), errorShown = m.mapLoadedERROR->activeSelf();
    // The trigger makes SQLite abort each update of the table with the text "refused", so the
    // failure comes from the database itself. Reading still works, and the row was inserted before
    // the trigger existed.
    data().Connection()->Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Configuracion BEGIN SELECT RAISE(ABORT, 'refused'); END");
    LogCapture log;
    ChoosePicture(Write("plan.png", TwoColours(8, 8, {1, 1, 1}, {2, 2, 2}).EncodePNG()));
    ASSERT_TRUE(NoticeShown());
    EXPECT_EQ(NoticeText(), Message(GeneralManager::kMessagePictureNotStored));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));
    // A picture that did not reach the row must not be shown either, or it would vanish on the
    // next visit.
    EXPECT_FALSE(m.floorTexture);
    EXPECT_FALSE(sessions().CurrentConfiguracion()->binario_imagen.has_value());
    EXPECT_FALSE(m.floorSetToggle->IsInteractable());
    EXPECT_EQ(m.mapLoadedOK->activeSelf(), okShown);
    EXPECT_EQ(m.mapLoadedERROR->activeSelf(), errorShown);
    EXPECT_EQ(m.mapSizeSettingDropdown->options().size(), 1u);
    EXPECT_EQ(m.floorMaterial->mainTexture, nullptr);
    AcceptNotice();

    // Once the row can be written again the same choice goes through.
    data().Connection()->Execute("DROP TRIGGER refuse");
    // The file from the first attempt is still in the folder and is chosen again unchanged.
    ChoosePicture(folder.path() / "plan.png");
    EXPECT_TRUE(m.floorTexture);
    EXPECT_TRUE(Stored(c).binario_imagen.has_value());
}

} // namespace
