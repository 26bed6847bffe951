#pragma once

#include "equipment/storage/RackModel.h"

#include <memory>
#include <vector>

class Material;

// A mobile rack: p1 pairs of rack rows on wheels, carried by one container
// that slides along the root's x over the travel span (p2, raised to fit
// the rows and the rail overhang, and written back), opening and closing
// the aisle. Every other row has a cover, a support plane and wheel sets;
// the outer rows of each pair have platforms on their upper levels. p0 the
// block length and p3 the levels, both following the layout.
class Item_Info_RackMovil final : public RackModel {
public:
    static inline const std::string kContainerName = "MovingPartsContainer";

    // Item model: the cover (filling [-0.5, 0.5]² x [0, 1] in its frame,
    // with its own collision volume) and the wheel set; the platforms' and
    // support planes' material.
    Ref<GameObject> cubierta;
    Ref<GameObject> ruedas;
    std::shared_ptr<Material> metalFloorMaterial;

    float extraRailLengthPerSide = 1.5f;
    Ref<GameObject> movingPartsContainer;
    std::vector<Ref<GameObject>> coversList;
    std::vector<Ref<GameObject>> printCubesList;

    Item_Info_RackMovil();

    // Step 0, timer 0, the container at the origin.
    void ResetPositions() override;
    // A solid filling each cover / taken away again.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

    int rowPairs() const { return numberOfRows; }
    int displacementBuilt() const { return displacement; }
    float width() const { return _width; }
    // Wheel sets (and rails) per row.
    int WheelSets() const;

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;
    void BuildRack();
    GameObject* BuildRow(int rowNumber);
    void BuildCubierta(GameObject* container, int displaceDir);
    void BuildRails();
    // 1 open, 2 wait, 3 close, 4 wait.
    int AnimationStepCount() const override { return 4; }
    bool AnimationStep(int step, float dt) override;

private:
    float WheelZ(int i) const;

    int numberOfRows = 0;
    int displacement = 0;
    float _width = 0.0f;
    float _horizontalMoveSpeed = 5.0f;
};
