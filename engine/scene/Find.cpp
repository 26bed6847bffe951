/*
 * Finds an active object by bare name, through the engine's walk over the loaded scenes, or by
 * path, where a root matching the first part hands the remainder to Transform::Find. Both ways try
 * the active scene first.
 */
#include "engine/scene/Find.h"

GameObject* FindGameObject(std::string_view nameOrPath)
{
    std::size_t slash = nameOrPath.find('/');
    GameObject* found = nullptr;
    if (slash == std::string_view::npos) {
        EngineState::Get().VisitObjects(
            [&](GameObject* go) {
                if (go->activeInHierarchy() && go->name == nameOrPath)
                    found = go;
                return found == nullptr;
            },
            false);
        return found;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    // "a/b/c" splits into root "a" and rest "b/c"; roots sharing a name are tried in turn.
    std::string_view rest = nameOrPath.substr(slash + 1);
    for (Scene* scene : {&EngineState::Get().activeScene(), &EngineState::Get().persistentScene()})
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->name == rootName && root->activeInHierarchy())
                if (Transform* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                    return t->gameObject();
    return nullptr;
}
