#pragma once

class GameObject;
class Transform;

// The item models of the six mattress-line stations, each with its own
// animation player and looping clip authored here, its mattress (hidden
// until the animation plays) and its print substitute (a closed solid of
// the station's footprint, hidden in normal use).
class StationModels {
public:
    static GameObject* BuildCVGiratorio(Transform* parent);
    static GameObject* BuildTurningTable(Transform* parent);
    static GameObject* BuildTapeEdge(Transform* parent);
    static GameObject* BuildModel1(Transform* parent);
    static GameObject* BuildModel2(Transform* parent);
    static GameObject* BuildPopUp(Transform* parent);
    // Registers the six with the item model registry.
    static void Register();
};
