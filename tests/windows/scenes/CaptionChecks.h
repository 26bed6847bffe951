#pragma once

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/loader/LoaderManager.h"
#include "services/look/WindowStyle.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What every shown text of the product keeps to, at every screen size:
// captions of buttons and tabs on one line inside their control, labels
// whole inside their rectangles, no line broken inside a word, nothing
// below the type scale's smallest size.
namespace CaptionChecks {

// A shown label lies whole inside its rectangle: every line within its
// width, no line cut away at its foot, at the smallest size or larger.
inline void CheckWhole(const Text* label)
{
    SCOPED_TRACE(label->gameObject()->name + ": " + label->text());
    const TextLayout& layout = label->layout();
    const Rect r = RectTransform::Of(label->gameObject())->laidOutRect();
    EXPECT_LE(layout.textWidth(), r.width + 0.5f);
    EXPECT_LE(layout.textHeight(), r.height + 0.5f);
    EXPECT_FALSE(layout.truncated());
    EXPECT_GE(layout.fontSize(), WindowStyle::kBody);
}

// `inner` lies inside `outer` (half a unit of rounding either way).
inline void CheckInside(const Rect& inner, const Rect& outer)
{
    EXPECT_GE(inner.x, outer.x - 0.5f);
    EXPECT_GE(inner.y, outer.y - 0.5f);
    EXPECT_LE(inner.x + inner.width, outer.x + outer.width + 0.5f);
    EXPECT_LE(inner.y + inner.height, outer.y + outer.height + 0.5f);
}

// Every caption of a shown button or tab (below `under`, or anywhere) has
// its one-line width, at the size best fit chose, inside its rectangle, and
// that rectangle lies on the control's face. Returns how many were seen.
inline int CheckControlCaptions(const GameObject* under = nullptr)
{
    Canvas::ForceUpdateCanvases();
    int captions = 0;
    for (Selectable* control : FindObjectsOfType<Selectable>()) {
        if (!dynamic_cast<Button*>(control) && !dynamic_cast<Toggle*>(control))
            continue;
        if (!control->gameObject()->activeInHierarchy())
            continue;
        if (under && !control->transform()->IsChildOf(under->transform()))
            continue;
        for (Text* caption : control->gameObject()->GetComponentsInChildren<Text>(false)) {
            if (caption->text().empty() || !caption->isActiveAndEnabled())
                continue;
            SCOPED_TRACE(control->gameObject()->name);
            CheckWhole(caption);
            EXPECT_EQ(caption->layout().lines().size(), 1u) << caption->text();
            const Rect r = RectTransform::Of(caption->gameObject())->laidOutRect();
            const Rect face = RectTransform::Of(control->gameObject())->laidOutRect();
            EXPECT_GE(r.x, face.x - 0.5f);
            EXPECT_LE(r.x + r.width, face.x + face.width + 0.5f);
            ++captions;
        }
    }
    return captions;
}

// No shown label breaks a line inside a word.
inline void CheckNoWordSplit()
{
    for (Text* label : FindObjectsOfType<Text>()) {
        if (!label->gameObject()->activeInHierarchy())
            continue;
        const TextLayout& layout = label->layout();
        const std::u32string& text = layout.document().text;
        for (std::size_t k = 1; k < layout.lines().size(); ++k) {
            const std::size_t start = layout.lines()[k].start;
            const char32_t before = text[start - 1];
            EXPECT_TRUE(before == ' ' || before == '\t' || before == '\n')
                << label->gameObject()->name << " breaks a word: " << label->text();
        }
    }
}

// The captions of what is shown now, and no word split anywhere.
inline void CheckCaptions(const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_GT(CheckControlCaptions(), 0);
    CheckNoWordSplit();
}

// The supported screens: desktop, tablet and phone in both orientations.
struct ScreenSize {
    int width;
    int height;
};
inline const std::vector<ScreenSize> kScreens{{1280, 720}, {1920, 1080}, {2048, 1536}, {1536, 2048}, {1080, 2340}, {2340, 1080}};
inline std::string ScreenName(const ::testing::TestParamInfo<ScreenSize>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// A pop-up shown now: its title and text whole inside the panel, the text
// above the row of answers, `buttons` captions on one line inside their
// buttons, the panel on the screen.
inline void CheckShownPopup(GameObject* root, const Text* message, const std::string& shown, int buttons)
{
    SCOPED_TRACE(root->name + " with " + shown);
    Canvas::ForceUpdateCanvases();
    ASSERT_TRUE(root->activeInHierarchy());
    EXPECT_EQ(message->text(), shown);
    CheckWhole(message);
    const Transform* title = root->transform()->Find("Panel/Header/Title");
    ASSERT_NE(title, nullptr);
    CheckWhole(title->gameObject()->GetComponent<Text>());
    EXPECT_EQ(title->gameObject()->GetComponent<Text>()->layout().lines().size(), 1u);
    EXPECT_EQ(CheckControlCaptions(root), buttons);

    const Rect screen = root->GetComponent<Canvas>()->rootRect();
    const Rect panel = RectTransform::Of(root->transform()->Find("Panel")->gameObject())->laidOutRect();
    CheckInside(panel, screen);
    const Rect text = RectTransform::Of(message->gameObject())->laidOutRect();
    CheckInside(text, panel);
    for (const Button* button : root->GetComponentsInChildren<Button>(false)) {
        SCOPED_TRACE(button->gameObject()->name);
        const Rect face = RectTransform::Of(button->gameObject())->laidOutRect();
        CheckInside(face, panel);
        EXPECT_GE(face.height, WindowStyle::kTouch - 0.5f);
        EXPECT_LE(face.y + face.height, text.y + 0.5f) << "the answers lie below the text";
    }
}

// The question (two answers) and the notice (one) with a short text, a
// long one and one long enough to shrink, each checked as shown and then
// answered.
inline void CheckPopups(MessageManager& messages)
{
    std::string named = messages.GetMessage(3);
    named.replace(named.find("{0}"), 3, "Configuracion de la nave principal con dos lineas de espumado");
    const std::vector<std::string> texts{
        messages.GetMessage(6),
        named,
        messages.GetMessage(511) + " " + messages.GetMessage(517) + " " + messages.GetMessage(402),
    };
    WindowPopup* question = messages.windowPopupReference.get();
    WindowPopupInfo* notice = messages.windowPopupInfoReference.get();
    for (const std::string& text : texts) {
        messages.Popup([](bool) {}, text);
        CheckShownPopup(question->gameObject(), question->confirmationMessageReference.get(), text, 2);
        question->SendCallback(false);
        messages.PopupInfo(text);
        CheckShownPopup(notice->gameObject(), notice->confirmationMessageReference.get(), text, 1);
        notice->SendCallback();
    }
    CheckNoWordSplit();
}

// The loading screen and the waiting panel: every text on one line inside
// its rectangle, both on the screen.
inline void CheckLoadingScreen(LoaderManager& loader)
{
    for (GameObject* overlay : {loader.LoadingCanvasReference.get(), loader.waitingPanelReference.get()}) {
        SCOPED_TRACE(overlay->name);
        const bool wasActive = overlay->activeSelf();
        overlay->SetActive(true);
        Canvas::ForceUpdateCanvases();
        const Rect screen = overlay->GetComponent<Canvas>()->rootRect();
        for (const Text* label : overlay->GetComponentsInChildren<Text>(false)) {
            CheckWhole(label);
            EXPECT_EQ(label->layout().lines().size(), 1u) << label->text();
            CheckInside(RectTransform::Of(label->gameObject())->laidOutRect(), screen);
        }
        overlay->SetActive(wasActive);
    }
}

} // namespace CaptionChecks
