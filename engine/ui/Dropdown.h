#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEvent.h"

#include <memory>
#include <string>
#include <vector>

class GameObject;
class Image;
class RectTransform;
class Text;
class Toggle;

// A choice of one option from a list. value is the chosen option's index,
// kept within the options (0 when there are none); SetValue notifies
// onValueChanged as a pick from the list does, only when the index changes.
// The caption shows the chosen option's text (and picture).
//
// Clicking the control opens the list: a copy of `listTemplate` (kept
// inactive in the scene) placed over the canvas where the template lies,
// with one copy of `itemToggle`'s object per option (its `itemText` showing
// the option), the chosen one on; the template arranges the items (a
// vertical layout group). A full-screen blocker below the list closes it
// when clicked outside; picking an item sets the value and closes it.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<RectTransform> listTemplate;
    Ref<Toggle> itemToggle; // inside the template
    Ref<Text> itemText;     // inside itemToggle's object
    UIEvent<int> onValueChanged;

    Dropdown() = default;
    Dropdown(const Dropdown& other);

    const std::vector<OptionData>& options() const { return _options; }
    // Replaces the options; the value is kept within them (quietly) and the caption refreshed.
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return _value; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    // Chooses `value` (kept within the options) and notifies onValueChanged
    // once, also when that option was chosen already: a list refilled from
    // scratch announces its first choice to its listeners.
    void Reselect(int value);
    // Shows the chosen option in the caption.
    void RefreshShownValue();

    bool IsExpanded() const;
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    int Clamp(int v) const;
    void Set(int v, bool notify);

    std::vector<OptionData> _options;
    int _value = 0;
    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
};
