#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <vector>

class GameObject;

// The catalogue panel: either the category buttons, or the back button with
// the item toggles of one category. Every button and toggle it shows is a
// direct child of its own object.
class CategoryManager : public Behaviour {
public:
    static constexpr int kCategoryCount = 7;

    // Set in the scene.
    std::vector<Ref<GameObject>> categoryButtonList;
    std::vector<Ref<GameObject>> categoryFoamingItemButtonList;      // 0
    std::vector<Ref<GameObject>> categoryStockItemButtonList;        // 1
    std::vector<Ref<GameObject>> categoryConveyorsItemButtonList;    // 2
    std::vector<Ref<GameObject>> categoryCuttingItemButtonList;      // 3
    std::vector<Ref<GameObject>> categoryOthersItemButtonList;       // 4
    std::vector<Ref<GameObject>> categoryMattressesItemButtonList;   // 5
    std::vector<Ref<GameObject>> categoryCustomLinesItemButtonList;  // 6
    Ref<GameObject> backButton;

    // Shows only the category buttons.
    void SetCategoryButtons();
    // Shows the back button and the item toggles of category `categoryNum`
    // (0 to 6); another number shows the back button alone.
    void SetItemButtons(int categoryNum);

    // The list of a category number, or null.
    std::vector<Ref<GameObject>>* Category(int categoryNum);

private:
    void HideAll();
};
