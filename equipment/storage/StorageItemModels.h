#pragma once

class GameObject;
class Transform;

// The item models of the stacks, stores and racks, each built under `parent`. The
// part templates (and the child stack models of the stores) stand beside
// the root in an inactive holder of their own, so that a rebuild, which
// destroys the root's generated children, never touches them.
GameObject* BuildBloqueModel(Transform* parent);
GameObject* BuildRollosModel(Transform* parent);
GameObject* BuildAlmacenBloqueCortoModel(Transform* parent);
GameObject* BuildAlmacenRollosModel(Transform* parent);
GameObject* BuildRackModel(Transform* parent);
GameObject* BuildRackMovilModel(Transform* parent);
// Registers them with the item model registry.
void RegisterStorageItemModels();
