#pragma once

class GameObject;

// Puts an object and all its descendants on the given layer.
void SetLayerRecursively(GameObject* object, int layer);
