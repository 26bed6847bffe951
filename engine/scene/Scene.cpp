/*
 * Defines the scene's members where GameObject.h is included, and returns the roots by value.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    return _roots.Snapshot();
}
