#pragma once

// Builds the viewer scene "SceneUser-Responsive" into the active scene: the
// floor group, the AR container, the touch camera rig, the item models and
// pins, the AR camera and session standing ready, and the viewer canvas.
void BuildViewerScene();
