#pragma once

#include "engine/scene/Ref.h"
#include "equipment/halls/HallModel.h"

class GameObject;

// An empty factory hall: the hall shell sized by its width (p0, along x),
// depth (p1, along z) and height (p2), in metres. It does not follow the
// layout settings and has no moving parts or child items.
class Item_Info_Edificio final : public HallModel {
public:
    // Set only between ModifyGeometryForPrint and ResetGeometryToNormal.
    Ref<GameObject> printcube;

    // Without covers in the print nothing of the building is exported.
    void CheckRemoveCoversFromPrint() override { CheckRemoveCoversFromPrint(SceneContext::Active()); }
    void CheckRemoveCoversFromPrint(const SceneContext& scene);
    // With covers, the hall prints as one solid block on the floor.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

    // The dimensions of the last rebuild, within [0, the length cap].
    float width() const { return _width; }
    float depth() const { return _depth; }
    float height() const { return _height; }

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override { BuildEdificio(_width, _depth, _height, transform()); }

private:
    float _width = 0.0f;
    float _depth = 0.0f;
    float _height = 0.0f;
};
