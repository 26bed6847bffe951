#pragma once

class GameObject;
class Transform;

// The item models of the two kinds that exist only in the 3D print: the
// maker's logo and the 3D text, each built under `parent`.
GameObject* BuildLogoVeskModel(Transform* parent);
GameObject* BuildTexto3DModel(Transform* parent);
// Registers both with the item model registry.
void RegisterPrintItemModels();
