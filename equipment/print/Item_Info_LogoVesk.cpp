/*
 * Turns one width into the logo's scale, its collision box and its layer. ApplyParameters checks
 * that a width exists and hands it to ApplyWidth, which does the rest.
 */
#include "equipment/print/Item_Info_LogoVesk.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/LayerPass.h"

#include <string>

void Item_Info_LogoVesk::ApplyParameters()
{
    if (!_itemParameters || _itemParameters->empty())
        throw ItemValuesError("the logo has no width parameter");
    ApplyWidth(static_cast<float>((*_itemParameters)[0]));
}

void Item_Info_LogoVesk::ApplyWidth(float width)
{
    // The negated comparison also refuses NaN, and it comes before the first change to the item.
    if (!(width >= 0.0f))
        throw ItemValuesError("the logo's width must not be negative: " + std::to_string(width));
    Item_Info::ApplyParameters();
    // A width of 8.4 gives a scale of 2 in x and z; the height factor ignores the width, as 0.075
    // times 1 / 0.075 is 1 m.
    _scale = width / _baseWidth;
    _scaleY = 1.0f / _baseHeight;
    if (GameObject* model = logoModel.get())
        model->transform()->localScale = Vector3(_scale, _scaleY, _scale);
    if (auto* box = gameObject()->GetComponent<BoxCollider>()) {
        box->size = Vector3(width, 1.0f, _baseLength * width / _baseWidth);
        box->center = Vector3(0.0f, 0.5f, 0.0f);
    }
    Transform* root = transform();
    _cachedCurrentRotation = root->eulerAngles();
    root->SetEulerAngles(Vector3(0.0f));
    SetLayerRecursively(gameObject(), Layers::NameToLayer("Item"));
    root->SetEulerAngles(_cachedCurrentRotation);
}
