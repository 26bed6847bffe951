/*
 * Copies the AR session's pose to the object's transform, then its frame and intrinsics to the
 * background, and last derives the camera's field of view from those intrinsics.
 */
#include "engine/render/ARCameraManager.h"

#include "engine/ar/ARSession.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBackground.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void ARCameraManager::LateUpdate()
{
    Transform* t = transform();
    const Pose& pose = ARSession::cameraPose();
    t->SetPosition(pose.position);
    t->SetRotation(pose.rotation);
    CameraBackground* background = GetComponent<CameraBackground>();
    if (!background)
        return;
    background->frame = ARSession::cameraFrame();
    background->intrinsics = ARSession::cameraIntrinsics();
    // Fit reads the intrinsics stored just above, so that assignment must come first. Unusable
    // intrinsics or an empty view yield CoverFit's default of 60 degrees.
    if (Camera* camera = GetComponent<Camera>()) {
        const CoverFit fit = CameraBackground::Fit(background->intrinsics, static_cast<float>(camera->pixelWidth()),
                                                   static_cast<float>(camera->pixelHeight()));
        camera->fieldOfView = fit.verticalFieldOfView;
    }
}
