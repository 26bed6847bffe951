#pragma once

class GameObject;
class Transform;

// The looper's item model: a block looping round a frame, peeled into a
// sheet wound on a roll. Child 0 is the frame, child 1 the print substitute
// (hidden); then the four sides of the block, the roll, its rod and the
// sheet, all at their rest poses, the rod alone shown.
class LooperModel {
public:
    static GameObject* Build(Transform* parent);
    // Registers it with the item model registry.
    static void Register();
};
