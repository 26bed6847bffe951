#pragma once

class GameObject;
class ItemManager;
class Transform;

// The item manager's controls in the editor scene: the duplicate and delete
// buttons above the tool bar, the edit panel at the right (name,
// description, four parameters with their labels, the check box, the
// colour picker and the 3D-text field, OK and cancel) and the delete
// confirmation over `lockPanel`, each wired to its operation.
void BuildItemManagerPanels(Transform* root, ItemManager* items, GameObject* lockPanel);
