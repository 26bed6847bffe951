/*
 * Keeps an index into a list of options and shows the options in a popup built from a template.
 * Show puts a blocker and a copy of the template under the canvas and adds a row per option;
 * picking a row sets the value and calls Hide, and clicking the blocker calls Hide alone. The
 * popup is built anew on each Show, so option changes made while it is open do not reach its rows.
 */
#include "engine/ui/Dropdown.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

// _list and _blocker are left out, so a copy made while the popup is open starts closed and cannot
// destroy the source's popup.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other), captionText(other.captionText), captionImage(other.captionImage),
      listTemplate(other.listTemplate), itemToggle(other.itemToggle), itemText(other.itemText),
      onValueChanged(other.onValueChanged), _options(other._options), _value(other._value)
{
}

int Dropdown::Clamp(int v) const
{
    // Also keeps std::clamp from getting an upper bound of -1 below its lower bound. With three
    // options, 7 becomes 2.
    if (_options.empty())
        return 0;
    return std::clamp(v, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::Set(int v, bool notify)
{
    int clamped = Clamp(v);
    if (clamped == _value)
        return;
    _value = clamped;
    RefreshShownValue();
    if (notify)
        onValueChanged.Invoke(_value);
}

// Unlike Set, this notifies even when the index stays the same.
void Dropdown::Reselect(int v)
{
    _value = Clamp(v);
    RefreshShownValue();
    onValueChanged.Invoke(_value);
}

void Dropdown::SetOptions(std::vector<OptionData> options)
{
    _options = std::move(options);
    // A shorter list can move the selection: value 4 with two new options becomes 1, and
    // onValueChanged is not fired.
    _value = Clamp(_value);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const auto& t : texts)
        _options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    // Indexing relies on _value being in range, so code that shrinks _options must correct _value
    // before calling this.
    const OptionData* option = _options.empty() ? nullptr : &_options[static_cast<std::size_t>(_value)];
    if (Text* t = captionText.get())
        t->SetText(option ? option->text : std::string());
    if (Image* i = captionImage.get()) {
        i->sprite = option ? option->image : nullptr;
        i->SetEnabled(i->sprite != nullptr);
    }
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable()
{
    // The popup hangs under the canvas, not under this object, so it would stay on screen without
    // this.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& data)
{
    if (data.button == 0 && IsActive() && IsInteractable())
        Show();
}

bool Dropdown::IsExpanded() const { return static_cast<bool>(_list); }

void Dropdown::Show()
{
    if (IsExpanded() || !IsActive() || !IsInteractable())
        return;
    Canvas* c = canvas();
    if (!listTemplate || !itemToggle || !c) {
        Log::Warning("Dropdown: '" + gameObject()->name + "' has no list template, item toggle or canvas");
        return;
    }
    Transform* root = c->transform();

    // The blocker covers the canvas under the list and closes it.
    GameObject* blocker = GameObject::Create("Blocker", root);
    RectTransform::Get(blocker)->Stretch();
    // Fully transparent; it is there to catch clicks outside the list.
    blocker->AddComponent<Image>()->color = Vector4(0.0f);
    blocker->AddComponent<Button>()->onClick.AddListener([this] { Hide(); });
    _blocker = blocker;

    Rect placed = listTemplate->canvasRect();
    GameObject* list = Instantiate(listTemplate->gameObject(), root);
    list->name = "Dropdown List";
    RectTransform* listRect = RectTransform::Get(list);
    // With anchors and pivot at zero, anchoredPosition is the lower-left corner and sizeDelta the
    // full size, so the template's canvas rectangle can be used as it is.
    listRect->anchorMin = listRect->anchorMax = listRect->pivot = Vector2(0.0f);
    listRect->anchoredPosition = placed.min();
    listRect->sizeDelta = placed.size();
    _list = list;

    // The copy of the item inside the copied template.
    GameObject* itemOriginal = itemToggle->gameObject();
    // Records sibling indices from the template down to the item; a second child of a first child
    // gives {0, 1}. Following them in the copy leads to the matching object.
    std::vector<int> path;
    for (Transform* t = itemOriginal->transform(); t && t != listTemplate->transform(); t = t->parent())
        path.insert(path.begin(), t->GetSiblingIndex());
    Transform* item = list->transform();
    for (int index : path)
        item = item->GetChild(index);
    GameObject* itemCopy = item->gameObject();
    Transform* itemParent = item->parent();
    // Position of the label among the item's texts, inactive ones included, so each row can find
    // its own label the same way; -1 leaves the labels alone.
    const int textIndex = [&] {
        if (!itemText)
            return -1;
        auto texts = itemOriginal->GetComponentsInChildren<Text>(true);
        auto it = std::find(texts.begin(), texts.end(), itemText.get());
        return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
    }();

    for (std::size_t i = 0; i < _options.size(); ++i) {
        // Rows are copied from the template's own item, like the list itself.
        GameObject* row = Instantiate(itemOriginal, itemParent);
        row->name = "Item " + std::to_string(i) + ": " + _options[i].text;
        row->SetActive(true);
        if (textIndex >= 0) {
            auto texts = row->GetComponentsInChildren<Text>(true);
            if (textIndex < static_cast<int>(texts.size()))
                texts[static_cast<std::size_t>(textIndex)]->SetText(_options[i].text);
        }
        if (auto* toggle = row->GetComponent<Toggle>()) {
            // Set silently and before the listener is added, so marking the current row does not
            // count as a pick.
            toggle->SetIsOnWithoutNotify(static_cast<int>(i) == _value);
            const int index = static_cast<int>(i);
            toggle->onValueChanged.AddListener([this, index](bool on) {
                // A row being switched off is not a choice.
                if (!on)
                    return;
                SetValue(index);
                Hide();
            });
        }
    }
    itemCopy->SetActive(false);

    // The list is at least as wide as its widest option's text at the
    // item's own size (so no option is cut), within the canvas.
    if (itemText) {
        // The inset is the width the list needs beyond its label. A 200 wide list with a 160 wide
        // label has 40, so a widest text of 190 asks for 230.
        const float inset = std::max(0.0f, placed.width - itemText->rectTransform()->canvasRect().width);
        float widest = 0.0f;
        for (Text* label : list->GetComponentsInChildren<Text>(true))
            if (label->gameObject()->name == itemText->gameObject()->name)
                widest = std::max(widest, label->preferredWidth());
        const Rect area = c->rootRect();
        const float width = std::min(std::max(placed.width, widest + inset), area.width);
        if (width > placed.width) {
            // Moves the list left if it would cross the right edge: at x 650 in an 800 wide
            // canvas, a width of 230 gives x 570.
            const float x = std::max(0.0f, std::min(placed.x, area.width - width));
            listRect->anchoredPosition = Vector2(x, placed.y);
            listRect->sizeDelta = Vector2(width, placed.height);
        }
    }
    list->SetActive(true);
}

void Dropdown::Hide()
{
    if (GameObject* list = _list.get())
        Destroy(list);
    if (GameObject* blocker = _blocker.get())
        Destroy(blocker);
    // Clearing both makes IsExpanded false at once, whenever the destruction itself takes place.
    _list = nullptr;
    _blocker = nullptr;
}
