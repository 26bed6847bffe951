/*
 * Takes a floor picture through the editor the way a user does. A test makes picture bytes, writes
 * them to a file, and ChoosePicture clicks the load button and answers the dialog with that path.
 * The notice helpers then read or dismiss what the editor said about it. Everything runs on the
 * fixture's own frames, so each helper that acts on the interface also advances time.
 */
#pragma once

#include "tests/editor/EditorFixture.h"
#include "tests/services/look/LookTempFolder.h"
#include "tests/windows/UserHands.h"
#include "tests/support/SampleLayout.h"

#include "engine/io/FileDialog.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "services/messages/WindowPopupInfo.h"

#include <stb/stb_image_write.h>

#include <memory>

// The editor on a stored configuration with the scripted file dialog in
// place of the desktop's, pictures written to a folder of the test's own,
// and a user's hands on pointer and keys.
class FloorPictureTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The test keeps its own reference to the installed dialog, which is how it can read the
        // requests and answer them.
        FileDialog::SetCurrent(browser);
    }
    void TearDown() override
    {
        // The dialog is global, so it is put back before the base class takes the rest down.
        FileDialog::Reset();
        EditorTest::TearDown();
    }

    static SaveData Layout(int width = 40, int depth = 20)
    {
        return SampleLayout(width, depth);
    }

    // A picture whose left half is `left` and right half `right`.
    static Texture TwoColours(int width, int height, std::array<std::uint8_t, 3> left, std::array<std::uint8_t, 3> right)
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The half is a whole-number division, so an odd width gives its middle column to
                // the right: at width 5, columns 0 and 1 are left and 2 to 4 right.
                const auto& c = x < width / 2 ? left : right;
                // Rows lie one after another at four bytes a pixel: at width 4, pixel x 1, y 2
                // starts at (2 * 4 + 1) * 4 = 36.
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
        return Texture(width, height, std::move(rgba));
    }
    static std::vector<std::uint8_t> Jpeg(int width, int height)
    {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 200);
        std::vector<std::uint8_t> out;
        stbi_write_jpg_to_func(
            [](void* context, void* data, int size) {
                // The encoder may hand over its output in several pieces, so each call appends.
                auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
                bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
            },
            &out, width, height, 3, rgb.data(), 90);
        return out;
    }
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        return folder.File(name, std::string(bytes.begin(), bytes.end()));
    }

    // Clicks the floor picture button and answers the dialog with `path`.
    void ChoosePicture(const std::filesystem::path& path)
    {
        hands.Click(FindGameObject("LoadImageButton"));
        // A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(browser->IsOpen());
        browser->Close(path.string());
        Frame(0.02f);
    }

    WindowPopupInfo* Notice() { return hub->messages->windowPopupInfoReference.get(); }
    // Ask this before NoticeText, which reads the notice without checking for null.
    bool NoticeShown() { return Notice() && Notice()->gameObject()->activeInHierarchy(); }
    std::string NoticeText() { return Notice()->confirmationMessageReference->text(); }
    // Fills the first placeholder only; a message without one comes back unchanged, so the
    // argument can be left out.
    std::string Message(int code, const std::string& argument = {})
    {
        std::string text = hub->messages->GetMessage(code);
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, argument);
        return text;
    }
    // Accepts the shown notice with the pointer.
    void AcceptNotice()
    {
        Button* accept = nullptr;
        // If several buttons are active, the last one in child order is taken.
        for (Button* b : Notice()->gameObject()->GetComponentsInChildren<Button>())
            if (b->gameObject()->activeInHierarchy())
                accept = b;
        ASSERT_NE(accept, nullptr);
        hands.Click(accept->gameObject());
        Frames(3, 0.1f);
    }

    std::shared_ptr<ScriptedFileDialog> browser = std::make_shared<ScriptedFileDialog>();
    LookTempFolder folder;
    UserHands hands{[this] { Frame(0.02f); }};
};
