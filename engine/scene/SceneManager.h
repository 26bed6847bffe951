#pragma once

#include "engine/core/AsyncOperation.h"

#include <functional>
#include <memory>
#include <string>

class GameObject;
class Scene;

// A scene load in the background. Progress climbs to 0.9 over a few frames
// and stops there while allowSceneActivation is false; once allowed, the
// scene is activated in the frame's load step and isDone turns true.
class SceneLoadOperation final : public AsyncOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName(std::move(sceneName)) {}

    bool allowSceneActivation = true;
    const std::string sceneName;

    bool isDone() const override { return _done; }
    float progress() const override { return _progress; }
    // True when the scene could not be loaded (an unknown name, or a builder
    // that threw); the active scene then stays as it was.
    bool failed() const { return _failed; }

private:
    friend class EngineState;
    float _progress = 0.0f;
    int _frames = 0;
    bool _done = false;
    bool _failed = false;
};

// Scenes by name. Each name is bound to a builder function that creates the
// scene's objects; while it runs no hook is called, and once it returns the
// new objects wake up parent first, in creation order.
class SceneManager {
public:
    static void RegisterScene(const std::string& name, std::function<void()> builder);
    static bool HasScene(const std::string& name);

    // Replaces the active scene. Called during a frame, the change happens at
    // the end of that frame; outside a frame, at once.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);

    static Scene& GetActiveScene();
    // How many frames a background load takes to reach 0.9 (default 3).
    static void SetFramesPerLoad(int frames);
};

// Keeps the object's root alive across scene changes.
void DontDestroyOnLoad(GameObject* object);
