#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto& r : _roots)
        out.push_back(r.get());
    return out;
}
