/*
 * Ties a name to a list of root objects. Outsiders can read both, while friend classes edit _roots
 * directly, as Transform does when it moves an object to the top level.
 */
#pragma once

#include "engine/scene/GameObjectList.h"

#include <memory>
#include <string>
#include <vector>

class GameObject;

// A loaded scene: a name and the root objects it owns.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    // Copying is ruled out because the roots have one owner.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class EngineState;
    friend class GameObject;
    friend class Transform;
    friend class Instantiator;
    std::string _name;
    GameObjectList _roots;
};
