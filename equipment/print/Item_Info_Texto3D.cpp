/*
 * Passes the font size and the text to the TextMesh3D on the same object and has it rendered anew,
 * then sets the layer with the root's rotation at zero and puts the rotation back.
 */
#include "equipment/print/Item_Info_Texto3D.h"

#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/LayerPass.h"

#include <algorithm>

void Item_Info_Texto3D::ApplyParameters()
{
    if (!_itemParameters || _itemParameters->empty())
        throw ItemValuesError("the 3D text has no font-size parameter");
    Item_Info::ApplyParameters();
    // A size of 0 would make the text infinitely deep.
    fontSize = std::max<int32_t>((*_itemParameters)[0], 1);
    if (textContent.empty())
        textContent = kDefaultText;
    if (auto* text = gameObject()->GetComponent<TextMesh3D>()) {
        text->size = static_cast<float>(fontSize);
        // Depth is the inverse of the size, so that their product stays 1: size 4 goes with depth
        // 0.25.
        text->depth = 1.0f / static_cast<float>(fontSize);
        text->text = textContent;
        text->Render();
    }
    Transform* root = transform();
    _cachedCurrentRotation = root->eulerAngles();
    root->SetEulerAngles(Vector3(0.0f));
    SetLayerRecursively(gameObject(), Layers::NameToLayer("Item"));
    root->SetEulerAngles(_cachedCurrentRotation);
}
