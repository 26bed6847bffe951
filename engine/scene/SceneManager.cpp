/*
 * Forwards scene calls to the EngineState singleton and keeps no state of its own, so the static
 * methods here all act on the same engine.
 */
#include "engine/scene/SceneManager.h"

#include "engine/scene/EngineState.h"

#include <algorithm>

void SceneManager::RegisterScene(const std::string& name, std::function<void()> builder)
{
    EngineState::Get().RegisterScene(name, std::move(builder));
}

bool SceneManager::HasScene(const std::string& name) { return EngineState::Get().HasScene(name); }

void SceneManager::LoadScene(const std::string& name) { EngineState::Get().LoadScene(name); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name)
{
    return EngineState::Get().LoadSceneAsync(name);
}

Scene& SceneManager::GetActiveScene() { return EngineState::Get().activeScene(); }

// Values below 1 become 1, so 0 or -5 still gives one frame.
void SceneManager::SetFramesPerLoad(int frames) { EngineState::Get().framesPerLoad = std::max(1, frames); }

void DontDestroyOnLoad(GameObject* object)
{
    // A null object is ignored.
    if (object)
        EngineState::Get().MakePersistent(object);
}
