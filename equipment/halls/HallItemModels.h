#pragma once

class GameObject;
class Transform;

// The item models of the building and the three crane halls, each built
// under `parent`. Their part templates, and the block-stack item model of
// the cranes' child items, stand beside the root in an inactive holder of
// their own, so that a rebuild never touches them.
GameObject* BuildEdificioModel(Transform* parent);
GameObject* BuildGruaBiapoyadaModel(Transform* parent);
GameObject* BuildGruaMonovigaModel(Transform* parent);
GameObject* BuildGruaColgadaModel(Transform* parent);
// Registers the four with the item model registry.
void RegisterHallItemModels();
