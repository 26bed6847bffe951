/*
 * Switches the catalogue panel between its views by hiding every direct child and then activating
 * the wanted ones, so nothing from the previous view has to be remembered. Null list entries are
 * skipped.
 */
#include "editor/CategoryManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

// Also hides children that are in none of the lists, so it has to run before anything is shown.
void CategoryManager::HideAll()
{
    Transform* panel = transform();
    for (int i = 0; i < panel->childCount(); ++i) {
        GameObject* child = panel->GetChild(i)->gameObject();
        if (child->activeSelf())
            child->SetActive(false);
    }
}

void CategoryManager::SetCategoryButtons()
{
    HideAll();
    for (const Ref<GameObject>& button : categoryButtonList)
        if (button)
            button->SetActive(true);
}

void CategoryManager::SetItemButtons(int categoryNum)
{
    HideAll();
    if (backButton)
        backButton->SetActive(true);
    if (std::vector<Ref<GameObject>>* list = Category(categoryNum))
        for (const Ref<GameObject>& item : *list)
            if (item)
                item->SetActive(true);
}

// Points at the member list itself, so a caller can add entries, as BuildCustomLineControls does
// for category 6.
std::vector<Ref<GameObject>>* CategoryManager::Category(int categoryNum)
{
    switch (categoryNum) {
    case 0: return &categoryFoamingItemButtonList;
    case 1: return &categoryStockItemButtonList;
    case 2: return &categoryConveyorsItemButtonList;
    case 3: return &categoryCuttingItemButtonList;
    case 4: return &categoryOthersItemButtonList;
    case 5: return &categoryMattressesItemButtonList;
    case 6: return &categoryCustomLinesItemButtonList;
    default: return nullptr;
    }
}
