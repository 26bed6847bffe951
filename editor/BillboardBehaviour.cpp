/*
 * Copies the rotation of whichever editor camera is active onto this object each frame, so it lies
 * parallel to the view. The perspective camera wins if both are active; with neither, the last
 * rotation stays.
 */
#include "editor/BillboardBehaviour.h"

#include "editor/CameraEditor.h"
#include "editor/GeneralManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void BillboardBehaviour::Awake()
{
    if (GeneralManager* manager = GeneralManager::Instance())
        cameraEditor = manager->cameraEditor;
}

void BillboardBehaviour::Update()
{
    if (!cameraEditor)
        return;
    Camera* perspective = cameraEditor->perspectiveCamera.get();
    Camera* top = cameraEditor->topCamera.get();
    if (perspective && perspective->gameObject()->activeSelf())
        transform()->SetEulerAngles(perspective->transform()->eulerAngles());
    else if (top && top->gameObject()->activeSelf())
        transform()->SetEulerAngles(top->transform()->eulerAngles());
}
