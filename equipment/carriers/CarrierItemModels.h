#pragma once

class GameObject;
class Transform;

// The item models of the rail carriers, each built under `parent`. The part
// templates a model's kind instantiates stand beside its root, in an
// inactive holder of their own, so that a rebuild, which destroys the
// root's children, never touches them.
GameObject* BuildCartModel(Transform* parent);
GameObject* BuildShuttleModel(Transform* parent);
GameObject* BuildMesaElevadoraModel(Transform* parent);
GameObject* BuildRampaModel(Transform* parent);
// Registers them with the item model registry.
void RegisterCarrierItemModels();
