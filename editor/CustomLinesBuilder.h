#pragma once

class GameObject;
class ItemManager;
class Transform;

// The editor scene's custom-line controls, wired to the item manager: in
// the catalogue's custom-line category the add toggle and the side list of
// stored lines (its row model kept under `modelContainer`); over the editor
// the name window and the confirmation of a line's deletion. Opening that
// category and going back from it open and close the sub-panel.
void BuildCustomLineControls(Transform* root, GameObject* catalogue, Transform* modelContainer, ItemManager* items);
