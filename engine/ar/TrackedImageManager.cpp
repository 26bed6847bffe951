/*
 * Turns each tracking result into scene objects for the pictures found and works out where the
 * camera stands. ApplyResult finds an already placed picture in view, derives the camera from it,
 * places the other pictures from that camera, then sets the states and fires the event. RemoveAll
 * empties _images and leaves the old entries in _removed, which the next ApplyResult reports. The
 * enabled managers share one list, and the tracker is stopped when disabling empties it.
 */
#include "engine/ar/TrackedImageManager.h"

#include "engine/ar/ReferenceImageLibrary.h"
#include "engine/ar/TrackedImage.h"
#include "engine/ar/TrackingWorker.h"
#include "engine/ar/XRLoader.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace {

std::vector<TrackedImageManager*>& Enabled()
{
    // Built on first use, so it is ready even if another file's static initialiser asks for it.
    static std::vector<TrackedImageManager*> managers;
    return managers;
}

const int kResetStep = FrameLoop::AddResetStep([] { Enabled().clear(); });

void Place(Transform* transform, const Pose& pose)
{
    transform->SetPosition(pose.position);
    transform->SetRotation(pose.rotation);
}

} // namespace

const std::vector<TrackedImageManager*>& TrackedImageManager::enabledManagers() { return Enabled(); }

void TrackedImageManager::OnEnable()
{
    Enabled().push_back(this);
    // Does nothing when the tracker already runs or the loader has no worker yet.
    XRLoader::StartSubsystems();
}

void TrackedImageManager::OnDisable()
{
    auto& managers = Enabled();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    if (managers.empty())
        XRLoader::StopSubsystems();
}

void TrackedImageManager::OnDestroy()
{
    auto& managers = Enabled();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

// Needs a loaded library and an index within it, both checked by ApplyResult. It appends to
// _images, so it must not be called while looping over that list.
TrackedImage* TrackedImageManager::Create(int referenceIndex, const Pose& worldPose)
{
    const ReferenceImageLibrary* library = XRLoader::library();
    const ReferenceImage& reference = library->images()[static_cast<std::size_t>(referenceIndex)];
    GameObject* object = GameObject::Create("TrackedImage " + reference.name);
    TrackedImage* image = object->AddComponent<TrackedImage>();
    image->referenceName = reference.name;
    image->size = Vector2(reference.width, reference.height);
    image->referenceIndex = referenceIndex;
    image->trackingState = TrackingState::TRACKING;
    Place(object->transform(), worldPose);
    _images.emplace_back(image);
    return image;
}

std::optional<Pose> TrackedImageManager::ApplyResult(const TrackingResult& result, const Pose& cameraPose)
{
    TrackedImagesChangedEventArgs args;
    args.removed = std::exchange(_removed, {});
    // The loops below dereference every entry, so empty ones must go first. A picture whose object
    // was destroyed elsewhere is made anew, and listed as added, when next seen.
    std::erase_if(_images, [](const Ref<TrackedImage>& image) { return !image; });

    auto existing = [this](int index) -> TrackedImage* {
        for (const Ref<TrackedImage>& image : _images)
            if (image->referenceIndex == index)
                return image.get();
        return nullptr;
    };
    // The camera from the earliest placed picture in view.
    std::optional<Pose> camera;
    TrackedImage* anchor = nullptr;
    // The outer loop runs in the order of finding, so that order picks the anchor, not the order
    // of observations: with pictures 2 and 0 placed and 0, 2 observed, picture 2 wins. For an
    // unrotated picture at the origin seen at (0, 0, 1), the camera comes out at (0, 0, -1).
    for (const Ref<TrackedImage>& image : _images) {
        for (const ImageObservation& seen : result.observations) {
            if (seen.image == image->referenceIndex && !anchor) {
                anchor = image.get();
                const Transform* t = image->transform();
                camera = Pose{t->position(), t->rotation()} * seen.pose.Inverse();
            }
        }
    }
    const Pose from = camera.value_or(cameraPose);

    std::vector<TrackedImage*> fresh;
    for (const ImageObservation& seen : result.observations) {
        if (seen.image < 0 || !XRLoader::library() ||
            seen.image >= static_cast<int>(XRLoader::library()->images().size()))
            continue;
        TrackedImage* image = existing(seen.image);
        if (!image) {
            image = Create(seen.image, from * seen.pose);
            fresh.push_back(image);
            args.added.emplace_back(image);
        } else if (image != anchor) {
            // The anchor is left alone: the camera was derived from it, so placing it again would
            // give the same pose plus rounding error, adding up frame by frame.
            Place(image->transform(), from * seen.pose);
        }
    }
    for (const Ref<TrackedImage>& image : _images) {
        // Pictures made in this call are already TRACKING and are listed as added only.
        if (std::find(fresh.begin(), fresh.end(), image.get()) != fresh.end())
            continue;
        const bool seen = std::any_of(result.observations.begin(), result.observations.end(),
                                      [&](const ImageObservation& o) { return o.image == image->referenceIndex; });
        image->trackingState = seen ? TrackingState::TRACKING : TrackingState::LIMITED;
        args.updated.push_back(image);
    }
    if (!args.added.empty() || !args.updated.empty() || !args.removed.empty())
        trackedImagesChanged.Invoke(args);
    // Stays empty on the frame that finds the first picture, since only pictures placed earlier
    // can serve as anchor.
    return camera;
}

void TrackedImageManager::RemoveAll()
{
    for (const Ref<TrackedImage>& image : _images) {
        if (!image)
            continue;
        Transform* transform = image->transform();
        // Each detached child leaves the list, so the loop takes the last one until none remain.
        while (transform->childCount() > 0)
            transform->GetChild(transform->childCount() - 1)->SetParent(nullptr, true);
        image->trackingState = TrackingState::NONE;
        _removed.push_back(image);
        Destroy(image->gameObject());
    }
    _images.clear();
}
