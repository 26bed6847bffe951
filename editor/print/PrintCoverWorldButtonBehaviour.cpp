/*
 * Shows a sign's toggle state in its colours and picture, then passes it to the item paired with
 * that sign.
 */
#include "editor/print/PrintCoverWorldButtonBehaviour.h"

#include "editor/items/Item_Info.h"
#include "editor/print/Print3DManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void PrintCoverWorldButtonBehaviour::OnValueChange(bool bIsOn)
{
    if (backGround)
        backGround->color = bIsOn ? yesColor : noColor;
    if (graphic)
        graphic->sprite = bIsOn ? yesSprite : noSprite;
    Print3DManager* print = Print3DManager::Instance();
    if (!print)
        return;
    // Pairs are matched by the sign object's identity; one with an empty item is skipped.
    for (auto& [sign, item] : print->signBuildingDict)
        if (sign.get() == gameObject() && item)
            if (Item_Info* info = item->GetComponent<Item_Info>())
                info->PrintCover(bIsOn);
}
