#pragma once

#include "engine/scene/Component.h"

#include <string>

// The scene-name table of the hub. Equipment models compare the active
// scene's name with all three entries to tell the editor from a viewer.
class SceneNames : public Component {
public:
    const std::string editorSceneName = "SceneEditor-Responsive";
    const std::string userSceneName = "SceneUser-Responsive";
    const std::string userSceneNameWebGL = "SceneUser-WebGL";
};
