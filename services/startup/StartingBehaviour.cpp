/*
 * Stores the edition in a static of the hub, which outlives this scene, before the next scene is
 * requested.
 */
#include "services/startup/StartingBehaviour.h"

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/Managers.h"

void StartingBehaviour::Start()
{
    Managers::isViewer = viewerEdition;
    if (managersForWebGL)
        Destroy(managersForWebGL->gameObject());
    SceneManager::LoadScene("Upgrade");
}
