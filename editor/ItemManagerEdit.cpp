// The edit panel, duplication and deletion of the item manager.

#include "editor/ItemManager.h"

#include "editor/GeneralManager.h"
#include "editor/items/Item_Info.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/MessageManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

// Carries values between the edit panel and an item, and duplicates or deletes what is picked.
// Loading reads the ghost's item and lets its parameter keys decide which controls appear; saving
// parses the same controls, writes the result to both the ghost's item and the placed one, and
// ends the ghost. EditSource and EditTarget name those two items and give none for a group of
// several members. Duplicating remembers the picked object and lets each drop clone it, while
// deleting waits for a confirmation and then takes the items out of the scene, the dictionary and
// the manager's table.
const std::string kRoamKey = "vesk_roam";
const std::string kHideCoversKey = "vesk_hideCovers";
const std::string kDoubleHungCraneKey = "vesk_doubleHungCrane";
const std::string kRedKey = "vesk_red";
const std::string kGreenKey = "vesk_green";
const std::string kBlueKey = "vesk_blue";
const std::string kFontSizeKey = "vesk_fontSize";
const std::string kTextKey = "vesk_text";

// Parameter i of the item, 0 where it has none.
std::int32_t ParameterAt(const Item_Info& info, std::size_t i)
{
    const ItemParameterArray& p = info.ItemParameters();
    return p && i < p->size() ? (*p)[i] : 0;
}

std::size_t ParameterCount(const Item_Info& info)
{
    return info.ItemParameters() ? info.ItemParameters()->size() : 0;
}

// Key i of the item, empty where it has none.
std::string KeyAt(const Item_Info& info, std::size_t i)
{
    // The entry itself can be null as well as the array, so it is tested before the double
    // dereference.
    const ItemParameterNameArray& keys = info.ItemParameterNames();
    return keys && i < keys->size() && (*keys)[i] ? *(*keys)[i] : std::string();
}

// A whole decimal number that fits 32 bits, with an optional sign and
// surrounding blanks; anything else (fractions, overflow) is none.
std::optional<std::int32_t> WholeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // std::from_chars takes a minus sign but rejects a plus, so the plus is removed by hand: " +12
    // " gives 12.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must have consumed the whole text: "3.5" stops at the point and gives none, and
    // 3000000000 is out of range for 32 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Takes a plain pointer. An object held in a Ref has to be passed with get(), or the template
// below is chosen, which asks its argument for gameObject().
void Show(GameObject* go, bool on)
{
    if (go)
        go->SetActive(on);
}

template <class T>
void Show(const Ref<T>& control, bool on)
{
    if (control)
        control->gameObject()->SetActive(on);
}

bool Shown(GameObject* go) { return go && go->activeSelf(); }

template <class T>
bool Shown(const Ref<T>& control)
{
    return control && control->gameObject()->activeSelf();
}

// Without a hub or localization the key itself is returned, so a label still has some text.
std::string Localized(const std::string& key)
{
    Managers* hub = Managers::instance.get();
    return hub && hub->localization ? hub->localization->GetLocalizedValue(key) : key;
}

} // namespace

// i must be 0 to 3 and is not checked. The result is null where the scene has no such field, which
// callers test for.
InputField* ItemManager::ParameterField(int i) const
{
    const Ref<InputField>* fields[] = {&parameter0InputField, &parameter1InputField, &parameter2InputField,
                                       &parameter3InputField};
    return fields[i]->get();
}

Text* ItemManager::ParameterNameText(int i) const
{
    const Ref<Text>* labels[] = {&parameter0NameText, &parameter1NameText, &parameter2NameText, &parameter3NameText};
    return labels[i]->get();
}

// The ghost's item, or the copy of the one member in a group ghost.
Item_Info* ItemManager::EditSource() const
{
    if (!_currentGhostItem)
        return nullptr;
    // A group can be edited only when it has exactly one member; its copy is then the first child
    // of the group ghost. With more members the answer is null and the panel stays hidden.
    if (PickedIsGroup()) {
        if (GroupSelection().size() != 1 || _currentGhostItem->transform()->childCount() < 1)
            return nullptr;
        return _currentGhostItem->transform()->GetChild(0)->gameObject()->GetComponent<Item_Info>();
    }
    return _currentGhostItem->GetComponent<Item_Info>();
}

// The placed item the edit is for.
Item_Info* ItemManager::EditTarget() const
{
    if (!pickedItem)
        return nullptr;
    // Follows the same one-member rule as EditSource, but looks at the placed objects. It can be
    // null while EditSource is not, so SaveEditedItem tests it separately.
    if (PickedIsGroup())
        return GroupSelection().size() == 1 ? GroupSelection().front()->GetComponent<Item_Info>() : nullptr;
    return pickedItem->GetComponent<Item_Info>();
}

void ItemManager::ShowPickerColour()
{
    if (!colorPicker)
        return;
    const Vector4 c = colorPicker->color();
    // The sliders are set without notification, so that following the picker does not set off
    // their own change handling.
    if (redSlider)
        redSlider->SetValueWithoutNotify(c.r);
    if (greenSlider)
        greenSlider->SetValueWithoutNotify(c.g);
    if (blueSlider)
        blueSlider->SetValueWithoutNotify(c.b);
    if (colourSwatch)
        colourSwatch->color = Vector4(c.r, c.g, c.b, 1.0f);
}

// Works in two passes: first all fields and labels are filled in the general way, then the
// parameter keys select a special layout that hides some of them again and shows the check box,
// the colour picker or the text field.
void ItemManager::LoadInfoToEditPanel()
{
    if (!_currentGhostItem)
        return;
    // The group ghost holds the member's copy; the member itself has the
    // same values, and the panel shows the values.
    Item_Info* source = EditSource();
    if (!source) {
        HideEditPanel();
        return;
    }
    if (itemEditPanel)
        itemEditPanel->SetActive(true);
    if (nameInputField)
        nameInputField->SetText(source->ItemName());
    if (descriptionInputField)
        descriptionInputField->SetText(source->ItemDescription());
    const std::size_t count = ParameterCount(*source);
    // A fourth field is filled and shown only for items with more than three parameters, and a
    // zero value hides its field. With values 120, 0 and 80, fields 0 and 2 are visible; field 1
    // is hidden but still holds "0", which saving parses.
    for (int i = 0; i < 4; ++i) {
        if (InputField* field = ParameterField(i); field && (i < 3 || count > 3))
            field->SetText(std::to_string(ParameterAt(*source, i)));
        const std::string key = KeyAt(*source, i);
        if (Text* label = ParameterNameText(i)) {
            label->SetText(key.empty() ? std::string() : Localized(key));
            label->gameObject()->SetActive(!label->text().empty());
        }
        if (InputField* field = ParameterField(i))
            field->gameObject()->SetActive((i < 3 || count > 3) && ParameterAt(*source, i) != 0);
    }
    const std::string key0 = KeyAt(*source, 0), key1 = KeyAt(*source, 1), key2 = KeyAt(*source, 2),
                      key3 = KeyAt(*source, 3);
    auto hideColourAndText = [this] {
        Show(colorPickerContainer.get(), false);
        Show(text3DInputField, false);
    };
    // The third parameter is an on/off value here, so the check box replaces its field, and its
    // caption moves to the fourth label. The caption is copied before the third label is hidden.
    if (key2 == kRoamKey) {
        Show(parameter2InputField, false);
        Show(parameterCheckBox, true);
        if (parameter3NameText) {
            parameter3NameText->SetText(parameter2NameText ? parameter2NameText->text() : std::string());
            Show(parameter3NameText, true);
        }
        Show(parameter2NameText, false);
        if (parameterCheckBox)
            parameterCheckBox->SetIsOnWithoutNotify(ParameterAt(*source, 2) != 0);
        // Here the fourth parameter is the on/off value. Its label is already the fourth one, so
        // no caption has to move.
        hideColourAndText();
    } else if (key3 == kHideCoversKey) {
        Show(parameter3InputField, false);
        Show(parameterCheckBox, true);
        Show(parameter3NameText, true);
        if (parameterCheckBox && count > 3)
            parameterCheckBox->SetIsOnWithoutNotify(ParameterAt(*source, 3) != 0);
        hideColourAndText();
    } else if (key3 == kDoubleHungCraneKey) {
        Show(parameterCheckBox, true);
        hideColourAndText();
        Show(parameter3InputField, false);
        if (parameterCheckBox && count >= 4)
            parameterCheckBox->SetIsOnWithoutNotify(ParameterAt(*source, 3) != 0);
    } else if (key0 == kRedKey && key1 == kGreenKey && key2 == kBlueKey) {
        // Three colour channels are edited through the picker, so the numeric fields and all the
        // labels give way to it.
        for (int i = 0; i < 4; ++i)
            if (Text* label = ParameterNameText(i))
                label->gameObject()->SetActive(false);
        for (int i = 0; i < 3; ++i)
            if (InputField* field = ParameterField(i))
                field->gameObject()->SetActive(false);
        Show(parameterCheckBox, false);
        Show(text3DInputField, false);
        Show(colorPickerContainer.get(), true);
        if (colorPicker) {
            // Stored channels run from 0 to 255 and the picker's from 0 to 1, so 51 becomes 0.2.
            // SaveEditedItem multiplies by 255 to go back.
            colorPicker->SetColorWithoutNotify(Vector4(static_cast<float>(ParameterAt(*source, 0)) / 255.0f,
                                                       static_cast<float>(ParameterAt(*source, 1)) / 255.0f,
                                                       static_cast<float>(ParameterAt(*source, 2)) / 255.0f, 1.0f));
            ShowPickerColour();
        }
    } else if (key0 == kFontSizeKey && key1 == kTextKey) {
        // The first field stays for the size, while the text is edited in its own field because it
        // lives in the item's text content and not among the whole-number parameters.
        Show(parameter1InputField, false);
        Show(parameter2NameText, false);
        Show(parameter2InputField, false);
        Show(parameter3NameText, false);
        Show(parameterCheckBox, false);
        Show(colorPickerContainer.get(), false);
        Show(text3DInputField, true);
        if (text3DInputField) {
            const std::string* text = source->TextContent();
            text3DInputField->SetText(text ? *text : std::string());
        }
    } else {
        Show(parameterCheckBox, false);
        hideColourAndText();
    }
}

void ItemManager::SaveEditedItem()
{
    // Only the values the panel shows now are ever written, to the item
    // they were read from.
    Item_Info* edited = itemEditPanel && !itemEditPanel->activeSelf() ? nullptr : EditSource();
    // With the panel hidden or no single item to edit, nothing is written and the ghost is not
    // ended.
    if (!edited)
        return;
    // Four values are written whatever the item had before; those that neither a field nor another
    // control fills stay 0.
    std::array<std::int32_t, 4> p{};
    auto read = [this](int i, std::int32_t& value) {
        InputField* field = ParameterField(i);
        const std::optional<std::int32_t> number = WholeNumber(field ? field->text() : std::string_view());
        if (!number) {
            Managers* hub = Managers::instance.get();
            if (hub && hub->messages)
                hub->messages->PopupInfo(hub->messages->GetMessage(kMessageParameterNotWhole));
            return false;
        }
        value = *number;
        Text* label = ParameterNameText(i);
        // A parameter whose label has text is held to at least 1, so a typed 0 or -5 is saved as
        // 1. Hidden labels count too, since the text is tested and not the visibility.
        if (label && !label->text().empty() && value < 1)
            value = 1;
        return true;
    };
    // Every needed field is parsed before anything is written. If field 1 holds "12a", the user
    // gets the message and the item keeps all its old values.
    for (int i = 0; i < 3; ++i)
        if (!read(i, p[static_cast<std::size_t>(i)]))
            return;
    // The fourth field is read only for the stacks key; for other items it may never have been
    // filled.
    if (KeyAt(*edited, 3) == Item_Info::kStacksKey && !read(3, p[3]))
        return;

    // The keys are padded with empty texts to four entries, so they stay level with the four
    // parameters.
    auto keys = std::make_shared<std::vector<ItemText>>();
    for (std::size_t i = 0; i < 4; ++i) {
        const ItemParameterNameArray& own = edited->ItemParameterNames();
        keys->push_back(own && i < own->size() ? (*own)[i] : ItemText(std::string()));
    }
    // The place mirrors the loading: with no fourth key the box stands for the third parameter,
    // otherwise for the fourth. It has to follow the field reading, whose minimum of 1 would
    // otherwise turn an unchecked third parameter into 1.
    if (Shown(parameterCheckBox)) {
        const std::int32_t on = parameterCheckBox->isOn() ? 1 : 0;
        if (KeyAt(*edited, 3).empty())
            p[2] = on;
        else
            p[3] = on;
    }
    // The picker overrides what the hidden colour fields gave. Fractions are cut off, not rounded:
    // a channel at 0.5 makes 127.5 and is stored as 127.
    if (Shown(colorPickerContainer.get()) && colorPicker) {
        p[0] = static_cast<std::int32_t>(std::trunc(colorPicker->red() * 255.0f));
        p[1] = static_cast<std::int32_t>(std::trunc(colorPicker->green() * 255.0f));
        p[2] = static_cast<std::int32_t>(std::trunc(colorPicker->blue() * 255.0f));
    }
    Item_Info* target = EditTarget();
    // The text is written to the ghost's item and to the placed one, as it is not part of what
    // SetValues receives below.
    if (Shown(text3DInputField))
        for (Item_Info* info : {edited, target})
            if (std::string* text = info ? info->TextContent() : nullptr)
                *text = text3DInputField->text();

    const std::string name = nameInputField ? nameInputField->text() : edited->ItemName();
    const std::string description = descriptionInputField ? descriptionInputField->text() : edited->ItemDescription();
    // Makes a new array on each call, so the ghost's item and the placed one never share one. An
    // item may write into the array it is given, and that must not reach the other.
    auto parameters = [&p] { return std::make_shared<std::vector<std::int32_t>>(p.begin(), p.end()); };
    edited->SetValues(name, description, parameters(), keys);
    if (pickedItem) {
        // The ghost may have been turned during the edit, so its rotation is carried over; its
        // position is not.
        pickedItem->transform()->SetEulerAngles(_currentGhostItem->transform()->eulerAngles());
        if (target) {
            target->SetIDs(edited->ItemGUID(), edited->ItemParentGUID());
            target->SetValues(name, description, parameters(), keys);
            target->CreateChildObjects();
        }
    }
    // Applied after the values and child objects are in place, so the current cover visibility
    // acts on the finished item.
    if (target)
        target->CoversVisibility(_currentVisibility);
    CancelEditedItem();
}

// Nothing has to be rolled back: typed values live in the panel's controls until SaveEditedItem
// writes them. Saving ends the same way, through this call.
void ItemManager::CancelEditedItem() { EndGhost(); }

void ItemManager::EditKeys()
{
    // While the interface has the focus, Delete and Ctrl+D belong to it and must not act on the
    // picked item.
    if (UIFocused())
        return;
    // The keys obey the buttons: where a button is not usable, its shortcut does nothing either.
    if (Input::GetKeyDown(KeyCode::DELETE) && Usable(deleteItemButton))
        OpenDeleteConfirmationPanel();
    else if (Input::GetKey(KeyCode::LEFT_CONTROL) && Input::GetKeyDown(KeyCode::D) && Usable(duplicateItemButton))
        DuplicateItem();
}

void ItemManager::DuplicateItem()
{
    if (!pickedItem || (PickedIsGroup() && GroupSelection().empty()))
        return;
    // Remembered before pickedItem is cleared below, because DropDuplicate clones from this
    // reference. The original is made visible again, since it stays in the scene beside its
    // copies.
    _itemToDuplicate = pickedItem;
    pickedItem->SetActive(true);
    pickedItem = nullptr;
    ToggleState(true);
    if (!_bPrint3D) {
        SetButtonInteractable(deleteItemButton, false);
        SetButtonInteractable(duplicateItemButton, false);
    }
}

// Makes a clone an item in its own right. It arrives with the identifiers of its original, so it
// needs a new one before it enters the dictionary, where the old one already stands for the
// original.
void ItemManager::PlaceCopy(GameObject* copy)
{
    Item_Info* info = copy->GetComponent<Item_Info>();
    if (!info)
        return;
    info->ApplyParameters();
    const std::string guid = CreateNewGuid();
    info->SetIDs(guid, "");
    // Child objects are cleared before they are created, so the copy does not end up with a second
    // set beside those it was cloned with.
    info->ForceDeleteChildObjects();
    info->CreateChildObjects();
    itemDictionary.Add(guid, copy);
}

void ItemManager::DropDuplicate()
{
    GameObject* original = _itemToDuplicate.get();
    GameObject* copy = Instantiate(original, _currentGhostItem->transform()->position(),
                                   _currentGhostItem->transform()->rotation());
    copy->name = original->name;
    // A single item is finished at once. When the group container was cloned, its members have to
    // be registered one by one and released from it.
    if (original != _groupSelectionContainer.get()) {
        PlaceCopy(copy);
        return;
    }
    Transform* container = copy->transform();
    // The members are collected before the loop that detaches them. With children A, B and C,
    // detaching A would make B child 0, and a loop going on to index 1 would skip it.
    std::vector<GameObject*> members;
    for (int i = 0; i < container->childCount(); ++i)
        members.push_back(container->GetChild(i)->gameObject());
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Names are matched by index, which relies on the clone keeping its children in the
        // original's order.
        members[i]->name = original->transform()->GetChild(static_cast<int>(i))->gameObject()->name;
        PlaceCopy(members[i]);
        members[i]->transform()->SetParent(nullptr, true);
    }
    // The container's clone was only a carrier. It goes last, after the members have left it, or
    // they would be destroyed with it.
    Destroy(copy);
}

// Only asks for confirmation; DeleteItem does the removal. An empty group is refused here just as
// it is for duplication.
void ItemManager::OpenDeleteConfirmationPanel()
{
    if (!pickedItem || (PickedIsGroup() && GroupSelection().empty()))
        return;
    if (GeneralManager* manager = Manager())
        manager->UIFocused(true);
    Show(lockEditorPanel.get(), true);
    Show(deleteConfirmationPanel.get(), true);
    MoveModeButton(false);
    EditModeButton(false);
}

void ItemManager::CloseDeleteConfirmationPanel()
{
    Show(lockEditorPanel.get(), false);
    Show(deleteConfirmationPanel.get(), false);
    if (GeneralManager* manager = Manager())
        manager->UIFocused(false);
}

// Takes an item out of the dictionary and the manager's table before its object is destroyed. An
// object without equipment information has no identifier to remove and is simply destroyed.
void ItemManager::RemovePlacedItem(GameObject* item)
{
    GeneralManager* manager = Manager();
    if (Item_Info* info = item->GetComponent<Item_Info>()) {
        const std::string guid = info->ItemGUID();
        itemDictionary.Remove(guid);
        // The child items leave the stored table too: a later save of the
        // settings must not bring them back as loose items.
        for (const std::string& child : info->DeleteChildObjects())
            if (manager)
                manager->DeleteItem(child);
        if (manager)
            manager->DeleteItem(guid);
    }
    // Detached first, so a group container no longer counts it among its children.
    item->transform()->SetParent(nullptr, true);
    Destroy(item);
}

void ItemManager::DeleteItem()
{
    HideEditPanel();
    GameObject* picked = pickedItem.get();
    if (!picked) {
        CloseDeleteConfirmationPanel();
        return;
    }
    if (PickedIsGroup()) {
        // Works on a copy of the list and tests each member again, because removing one item can
        // take others of the group with it as its child objects.
        const std::vector<Ref<GameObject>> members = GroupSelection();
        for (const Ref<GameObject>& member : members)
            if (member)
                RemovePlacedItem(member.get());
        _groupSelectionList.clear();
        // The container goes after its members have been removed one by one, since destroying it
        // alone would leave their entries in the dictionary and the stored table.
        Destroy(picked);
        _groupSelectionContainer = nullptr;
    } else {
        RemovePlacedItem(picked);
    }
    pickedItem = nullptr;
    // Members that left the table with the deleted item are gone from the group.
    std::erase_if(_groupSelectionList, [this](const Ref<GameObject>& member) {
        // A member stays only if the dictionary still leads from its identifier to this very
        // object; a destroyed, unregistered or replaced one is dropped.
        const Item_Info* info = member ? member->GetComponent<Item_Info>() : nullptr;
        return !info || itemDictionary.Get(info->ItemGUID()) != member.get();
    });
    EndGhost(); // closes the confirmation too
}
