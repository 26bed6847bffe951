#pragma once

#include "engine/ar/Pose.h"
#include "engine/ar/TrackedImage.h"
#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <optional>
#include <vector>

struct TrackingResult;

// What changed in one frame. The lists belong to the listeners, which may
// empty them; an entry may read as destroyed.
struct TrackedImagesChangedEventArgs {
    std::vector<Ref<TrackedImage>> added;
    std::vector<Ref<TrackedImage>> updated;
    std::vector<Ref<TrackedImage>> removed;
};

// Keeps one TrackedImage object per reference picture the session has found.
// At the start of each frame with a new tracking result (before any Update)
// it fires trackedImagesChanged: a picture is added when first found, then
// updated every frame (TRACKING when seen, else LIMITED at its last pose),
// and removed only by a session reset.
//
// Poses: after a reset the first picture found is placed as seen from a
// camera at the origin and stays where it was placed; from then on the
// camera's pose is that picture's pose times the inverse of the picture as
// seen from the camera, and pictures found later are placed from the camera.
//
// While enabled, and the XR loader is initialised, the tracker runs.
class TrackedImageManager : public Behaviour {
public:
    Event<TrackedImagesChangedEventArgs&> trackedImagesChanged;

    // The images, in the order they were first found.
    const std::vector<Ref<TrackedImage>>& trackables() const { return _images; }

    // Applies one tracking result and fires the event. Called by the session
    // at the frame's start; returns the camera's new pose when a placed
    // picture was seen.
    std::optional<Pose> ApplyResult(const TrackingResult& result, const Pose& cameraPose);
    // Detaches whatever hangs on the images (keeping its world pose, so
    // nothing is lost with them), destroys the images at the frame's end
    // and lists them as removed in the next event.
    void RemoveAll();

    // The enabled managers, in the order they were enabled.
    static const std::vector<TrackedImageManager*>& enabledManagers();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    TrackedImage* Create(int referenceIndex, const Pose& worldPose);

    std::vector<Ref<TrackedImage>> _images;
    std::vector<Ref<TrackedImage>> _removed;
};
