#pragma once

#include "equipment/storage/RackModel.h"

// A static rack: the layout's rack rows (whole part) of rack rows in
// back-to-back pairs 2.5 m apart with a 1 m aisle between pairs. p0 the
// block length, p1 the levels, both following the layout.
class Item_Info_Rack final : public RackModel {
public:
    int rows() const { return numberOfRows; }
    float width() const { return _width; }

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override { BuildRack(); }
    void BuildRack();
    GameObject* BuildRow(int rowNumber);

private:
    int numberOfRows = 0;
    float _width = 0.0f;
};
