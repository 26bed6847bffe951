#pragma once

class GameObject;
class Transform;

// The item models of the four conveyors, each built under `parent`. The
// part templates a model's kind instantiates stand beside its root, in an
// inactive holder of their own, so that a rebuild, which destroys the
// root's children, never touches them.
GameObject* BuildTransportadorModel(Transform* parent);
GameObject* BuildRollerConveyorModel(Transform* parent);
GameObject* BuildCVColchonesModel(Transform* parent);
GameObject* BuildTransportadorSalidaModel(Transform* parent);
// Registers the four with the item model registry.
void RegisterConveyorItemModels();
