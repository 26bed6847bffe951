#pragma once

#include "editor/items/Item_Info.h"
#include "engine/scene/Ref.h"

// The maker's logo for the 3D print, scaled to a width (parameter 0, in
// metres): as deep as the logo's proportions give and 1 m high.
class Item_Info_LogoVesk : public Item_Info {
public:
    static constexpr float _baseWidth = 4.2f;
    static constexpr float _baseLength = 1.7f;
    static constexpr float _baseHeight = 0.075f;

    // The logo part of the item model.
    Ref<GameObject> logoModel;

    // Throws ItemValuesError (nothing changed) without a width parameter.
    void ApplyParameters() override;
    // Scales the logo and the collision volume to `width` metres across.
    // Throws ItemValuesError (nothing changed) for a negative width, which
    // would turn the solid inside out.
    void ApplyWidth(float width);

    float scale() const { return _scale; }
    float scaleY() const { return _scaleY; }

private:
    float _scale = 1.0f;
    float _scaleY = 13.33f;
};
