#pragma once

// Builds the editor scene "SceneEditor-Responsive" into the active scene:
// the two cameras with their grids, the floor, its edges and the catch plane
// of the camera, the item models, the item panel, the top bar and the
// settings panel, and the scene's manager last, with every reference set.
void BuildEditorScene();
