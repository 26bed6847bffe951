/*
 * Forwards destruction to EngineState, either as a request that may be delayed or as an immediate
 * teardown; a null pointer is ignored, so callers need not check.
 */
#include "engine/scene/Destroy.h"

#include "engine/scene/EngineState.h"

void Destroy(GameObject* object, float delaySeconds)
{
    if (object)
        EngineState::Get().RequestDestroy(object, delaySeconds);
}

void Destroy(Component* component, float delaySeconds)
{
    if (component)
        EngineState::Get().RequestDestroy(component, delaySeconds);
}

void DestroyImmediate(GameObject* object)
{
    if (object)
        EngineState::Get().DestroyNow(object);
}

void DestroyImmediate(Component* component)
{
    if (component)
        EngineState::Get().DestroyNow(component);
}
