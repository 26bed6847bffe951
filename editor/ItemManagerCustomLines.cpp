// The custom lines of the item manager: saving the held group as a line, the
// side list of stored lines with its rename and delete, and placing a line
// as a group ghost that each drop copies.
#include "editor/ItemManager.h"

#include "editor/CustomLineUIButton.h"
#include "editor/GeneralManager.h"
#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemRecord.h"
#include "editor/items/Item_Info.h"
#include "editor/items/StoredItemSpawner.h"
#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "services/database/DataService.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Turns the held group into a stored line, and a stored line back into placed items. Saving
// records the group members and hands them to the data service; a successful save, rename or
// delete is followed by a rebuild of the side list, whose rows carry the callbacks for placing,
// renaming and deleting. Rename and delete take two steps, with the chosen line kept in an
// optional member between the press and the confirmation. Placing builds the items, gathers them
// under a container, lets the ghost copy that container and discards the first set; the group then
// consists of the ghost's children, which each drop reads.
void Show(const Ref<GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// The record with arrays of its own: what an item is given must never write
// into the stored line (a stacks parameter of 0 takes the layout's levels in
// the array it is given).
Item OwnArrays(const Item& record)
{
    Item copy = record;
    // A missing array stays null here instead of becoming an empty one, so the copy still shows
    // which arrays the record had.
    copy.SetValues(record.ItemType(), record.ItemName(), record.ItemDescription(), record.ItemPosition(),
                   record.ItemEulerAngles(),
                   record.ItemParameters() ? std::make_shared<std::vector<std::int32_t>>(*record.ItemParameters())
                                           : nullptr,
                   record.ItemParameterName() ? std::make_shared<std::vector<ItemText>>(*record.ItemParameterName())
                                              : nullptr);
    return copy;
}

} // namespace

// Throws when the hub, the database or its service is absent. Callers keep the call inside their
// try block, so a missing database is reported the same way as a failed read or write.
DataService& ItemManager::CustomLineStore() const
{
    Managers* hub = Managers::instance.get();
    DataService* data = hub && hub->database ? hub->database->dataservice.get() : nullptr;
    if (!data)
        throw std::runtime_error("the editor has no database");
    return *data;
}

// Without a scene manager the code goes to the log, so the failure that led here still leaves a
// trace.
void ItemManager::ShowCustomLineMessage(int code, const std::string& argument)
{
    if (GeneralManager* manager = Manager())
        manager->ShowMessage(code, argument);
    else
        Log::Error("Message " + std::to_string(code) + " cannot be shown: the editor has no scene manager.");
}

// ---------------------------------------------------------------------------
// The name window and saving
// ---------------------------------------------------------------------------

void ItemManager::CreateCustomLineButtonPressed()
{
    OpenCustomLineWindow(true, "");
    SetToggleOn(addCustomLineToggle, false);
}

// One window serves both new lines and renames: isNew decides which of the two confirming buttons
// is visible, and so whether SaveNewCustomLine or EditCustomLine is meant to follow.
void ItemManager::OpenCustomLineWindow(bool isNew, const std::string& name)
{
    Show(customLinePanel, true);
    if (newCustomLineNameInput)
        newCustomLineNameInput->SetText(name);
    Show(customLineSaveButton, isNew);
    Show(customLineEditButton, !isNew);
    // A rename that was begun and left is forgotten here, so it cannot be applied to the name
    // typed for a new line.
    if (isNew)
        _selectedCustomLineToRename.reset();
}

void ItemManager::CloseCumtomLineWindow() { Show(customLinePanel, false); }

void ItemManager::SaveNewCustomLine()
{
    const std::string name = newCustomLineNameInput ? newCustomLineNameInput->text() : std::string();
    Log::Info(name);
    CustomLineData line;
    line.name = name;
    line.remote = false;
    for (const Ref<GameObject>& member : GroupSelection()) {
        const Item_Info* info = member->GetComponent<Item_Info>();
        if (!info || ItemCatalogue::Get(static_cast<int>(info->itemType)).printOnly)
            continue; // the print's own logo and text, which no save keeps
        line.Items.Add(ItemRecord(*member, *info));
    }
    // Counted after the skips above: a group of three with two print-only members yields one
    // record and is refused.
    if (line.Items.Count() < 2) {
        ShowCustomLineMessage(kMessageCustomLineTooSmall);
        return;
    }
    line.id = CreateNewGuid();
    try {
        CustomLineStore().CreateCustomLine(line);
    } catch (const std::exception& e) {
        // Returning here leaves the window and the ghost as they are, so the typed name and the
        // group are still there for another try.
        Log::Error("The custom line \"" + name + "\" was not saved: " + e.what());
        ShowCustomLineMessage(kMessageCustomLineNotSaved);
        return;
    }
    RefreshCustomLinesUI();
    CloseCumtomLineWindow();
    CancelGhost();
}

// ---------------------------------------------------------------------------
// The side list, rename and delete
// ---------------------------------------------------------------------------

void ItemManager::DestroyPlaceholders()
{
    for (const Ref<GameObject>& dummy : createdDummies)
        if (dummy) {
            // Switched off first, so the placeholder is out of sight at whatever moment the
            // destruction takes effect.
            dummy->SetActive(false);
            Destroy(dummy.get());
        }
    createdDummies.clear();
}

// Rebuilds the side list from the store instead of patching single rows, so it can follow any
// change. The read comes first: when it fails, the old rows and placeholders are left standing.
void ItemManager::RefreshCustomLinesUI()
{
    if (!customLineCategoryGroup)
        return; // a scene without the side list
    std::vector<CustomLineData> lines;
    try {
        lines = CustomLineStore().GetCustomLines();
    } catch (const std::exception& e) {
        Log::Error(std::string("The custom lines could not be read: ") + e.what());
        ShowCustomLineMessage(kMessageCustomLinesNotRead);
        return;
    }

    Transform* list = customLineCategoryGroup->transform();
    // Walks from the last child down, so a row that leaves the list at once cannot shift the
    // indexes still to be visited.
    for (int i = list->childCount() - 1; i >= 0; --i) {
        GameObject* row = list->GetChild(i)->gameObject();
        row->SetActive(false);
        Destroy(row);
    }
    for (const CustomLineData& line : lines) {
        if (!customLineUIButtonPrefab)
            break;
        GameObject* row = Instantiate(customLineUIButtonPrefab.get(), list);
        row->SetActive(true);
        CustomLineUIButton* ui = row->GetComponent<CustomLineUIButton>();
        // This is thrown outside the try above and therefore reaches the caller: it marks a
        // wrongly built row model, not a database failure.
        if (!ui)
            throw std::logic_error("the custom-line row model has no CustomLineUIButton");
        ui->SetData(line);
        // The callbacks capture by value because the lines read above are local and gone when this
        // method returns. A row therefore acts on the line as it was at the last refresh.
        ui->SetOnClickButton([this, items = line.Items] { SpawnAndSelectItems(items); });
        ui->SetOnDeleteButton([this, line] { DeleteCustomLinePressed(line); });
        ui->SetOnEditButton([this, line] { RenameCustomLinePressed(line); });
        ui->SetButtonIcons(line.remote);
    }

    DestroyPlaceholders();
    // One placeholder per line up to the maximum, and only while the subpanel is open. The old
    // ones were removed just above, so repeated refreshes do not pile them up.
    if (_inCustomLineSubpanel && uiDummyPrefab && uiItemGroup)
        for (std::size_t i = 0; i < std::min(lines.size(), kMaxCustomLinePlaceholders); ++i) {
            GameObject* dummy = Instantiate(uiDummyPrefab.get(), uiItemGroup->transform());
            dummy->SetActive(true);
            createdDummies.emplace_back(dummy);
        }
}

void ItemManager::SetInCustomLineSubpanel(bool inSubpanel)
{
    // Set before the refresh, which reads this flag to decide whether placeholders are made.
    _inCustomLineSubpanel = inSubpanel;
    RefreshCustomLinesUI();
}

void ItemManager::RenameCustomLinePressed(const CustomLineData& line)
{
    OpenCustomLineWindow(false, line.name);
    // A copy is kept, since the row that holds the original may be destroyed by a refresh before
    // the new name is confirmed.
    _selectedCustomLineToRename = line;
}

void ItemManager::EditCustomLine()
{
    if (!_selectedCustomLineToRename) {
        CloseCumtomLineWindow();
        return;
    }
    const std::string name = newCustomLineNameInput ? newCustomLineNameInput->text() : std::string();
    try {
        GeneralManager* manager = Manager();
        // Thrown into the catch below, so a missing manager gets the same log entry and message as
        // a failed rename.
        if (!manager)
            throw std::runtime_error("the editor has no scene manager");
        manager->RenameCustomLine(*_selectedCustomLineToRename, name);
    } catch (const std::exception& e) {
        Log::Error("The custom line " + _selectedCustomLineToRename->id + " was not renamed: " + e.what());
        ShowCustomLineMessage(kMessageCustomLineNotRenamed);
        // The selection and the window survive a failure, so pressing the button again retries the
        // same line.
        return;
    }
    _selectedCustomLineToRename.reset();
    RefreshCustomLinesUI();
    CloseCumtomLineWindow();
}

// Deletes nothing yet: it remembers the line and puts up the confirmation with the editor locked
// behind it. ConfirmDeleteCustomLine does the work.
void ItemManager::DeleteCustomLinePressed(const CustomLineData& line)
{
    _selectedCustomLineToDelete = line;
    if (GeneralManager* manager = Manager())
        manager->UIFocused(true);
    Show(lockEditorPanel, true);
    Show(confirmDeleteCustomLineWindow, true);
    MoveModeButton(false);
    EditModeButton(false);
}

void ItemManager::ConfirmDeleteCustomLine()
{
    std::optional<CustomLineData> line = std::move(_selectedCustomLineToDelete);
    // Moving from an optional leaves it engaged with a moved-from value, so it must be reset
    // explicitly; otherwise a second confirmation would find a line there.
    _selectedCustomLineToDelete.reset();
    // Closed before the deletion is tried, so the lock and the focus are released on every path
    // below, including the failing one.
    CloseDeleteCustomLineConfirmationPanel();
    if (!line)
        return;
    try {
        GeneralManager* manager = Manager();
        if (!manager)
            throw std::runtime_error("the editor has no scene manager");
        manager->DeleteCustomLine(*line);
    } catch (const std::exception& e) {
        Log::Error("The custom line " + line->id + " was not deleted: " + e.what());
        ShowCustomLineMessage(kMessageCustomLineNotDeleted);
        return;
    }
    RefreshCustomLinesUI();
}

void ItemManager::CloseDeleteCustomLineConfirmationPanel()
{
    Show(lockEditorPanel, false);
    Show(confirmDeleteCustomLineWindow, false);
    if (GeneralManager* manager = Manager())
        manager->UIFocused(false);
}

// ---------------------------------------------------------------------------
// Placing a line
// ---------------------------------------------------------------------------

std::string ItemManager::CustomLineRecordProblem(const Item& record) const
{
    // An empty answer means the record can be placed. This test must come first: the lines below
    // index the models by the record's type and dereference both the model and the parameters
    // without checks of their own.
    std::string why = StoredItemSpawner::Unmakeable(record, itemModels);
    if (!why.empty())
        return why;
    const GameObject* model = itemModels[static_cast<std::size_t>(record.ItemType())].get();
    const Item_Info* info = model->GetComponent<Item_Info>();
    if (!info)
        return "its item model has no equipment component";
    // Too few parameters are refused, extra ones are accepted: for a kind with 4 names, a record
    // with 3 values fails and one with 5 passes.
    const std::size_t needed = info->ItemParameterNames() ? info->ItemParameterNames()->size() : 0;
    if (record.ItemParameters()->size() < needed)
        return "it has " + std::to_string(record.ItemParameters()->size()) + " parameters where its kind reads "
            + std::to_string(needed);
    return {};
}

void ItemManager::SpawnAndSelectItems(const ItemList& items)
{
    // All records are checked before anything is made, so one bad record refuses the whole line
    // while the current selection and mode are still untouched.
    for (const Item& record : items) {
        const std::string why = CustomLineRecordProblem(record);
        if (why.empty())
            continue;
        Log::Warning("A custom line is not placed: its item " + record.ItemGUID().value_or("without identifier")
            + " cannot be placed: " + why + ".");
        ShowCustomLineMessage(kMessageCustomLineNotPlaced);
        return;
    }
    // An empty line leaves quietly, which also keeps the division by the item count further down
    // from dividing by zero.
    if (items.Empty())
        return;

    // The line's items at their saved world poses; nothing of them stays
    // when one cannot be made.
    std::vector<GameObject*> made;
    auto discard = [&made] {
        for (GameObject* item : made) {
            item->SetActive(false);
            Destroy(item);
        }
    };
    Vector3 sum(0.0f);
    try {
        for (const Item& record : items) {
            std::string why;
            GameObject* item = StoredItemSpawner::Spawn(OwnArrays(record), itemModels, ItemDictionary(), why);
            if (!item)
                throw std::runtime_error(why);
            made.push_back(item);
            sum += item->transform()->position();
        }
    } catch (const std::exception& e) {
        discard();
        Log::Warning(std::string("A custom line is not placed: ") + e.what() + ".");
        ShowCustomLineMessage(kMessageCustomLineNotPlaced);
        return;
    }

    // From here on nothing is expected to fail, so the old selection is given up only now.
    _currentMode = EditorMode::MOVE;
    _groupSelectionList.clear();
    _previousGroupSize = 0;
    _spawningCustomLine = true;
    EnsureGroupContainer();
    GameObject* container = _groupSelectionContainer.get();
    // The container sits at the mean of the item positions: items at x 0, 2 and 7 put it at x 3.
    // It is placed before the items are attached, since moving it afterwards would carry them
    // along.
    container->transform()->SetPosition(sum / static_cast<float>(made.size()));
    for (GameObject* item : made) {
        item->transform()->SetParent(container->transform(), true);
        _groupSelectionList.emplace_back(item);
    }

    // The ghost copies the container with the line; the line's own items
    // and the container then go, and the group is the ghost's copies.
    pickedItem = container;
    container->SetActive(false);
    CreateGhost();
    _previousGroupSize = static_cast<int>(made.size());
    SetItemPanelInteractable(false);
    // The originals may go only after CreateGhost has copied them, and the list must be cleared
    // next because its entries still refer to them.
    discard();
    _groupSelectionList.clear();
    Destroy(container);
    _groupSelectionContainer = nullptr;
    pickedItem = nullptr;
    SetButtonInteractable(deleteItemButton, false);
    SetButtonInteractable(duplicateItemButton, false);
    Transform* ghost = _currentGhostItem->transform();
    // Refills the group with the ghost's own children, which is what DropCustomLine later walks
    // through.
    for (int i = 0; i < ghost->childCount(); ++i)
        _groupSelectionList.emplace_back(ghost->GetChild(i)->gameObject());
    FollowPointer();
}

// Builds each item anew from its model and takes only pose and values from the ghost. The ghost is
// not consumed, so the same line can be dropped repeatedly.
void ItemManager::DropCustomLine()
{
    for (const Ref<GameObject>& member : GroupSelection()) {
        const Item_Info* source = member->GetComponent<Item_Info>();
        if (!source)
            continue;
        GameObject* model = itemModels[static_cast<std::size_t>(source->itemType)].get();
        GameObject* item = Instantiate(model, member->transform()->position(), member->transform()->rotation());
        item->name = model->name;
        Item_Info* info = item->GetComponent<Item_Info>();
        // The parameter values are copied into a new array, so the placed item and the ghost do
        // not share one; the names are passed on as they are.
        info->SetValues(source->ItemName(), source->ItemDescription(),
                        std::make_shared<std::vector<std::int32_t>>(*source->ItemParameters()),
                        source->ItemParameterNames());
        info->ApplyParameters();
        // A new identifier for each item and each drop: dropping a three-item line twice adds six
        // separate entries to the dictionary.
        const std::string guid = CreateNewGuid();
        info->SetIDs(guid, "");
        info->CreateChildObjects();
        itemDictionary.Add(guid, item);
    }
}
