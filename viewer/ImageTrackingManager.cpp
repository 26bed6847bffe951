/*
 * Keeps one object attached to one tracked picture at a time. Each event rebuilds
 * tempTrackedImages, and Update then compares that list with the cached picture to keep it, change
 * to another or let it go. A timer bridges short losses, so the follower does not vanish at the
 * first missed event. Awake has to find the tracker before OnEnable can subscribe to it.
 */
#include "viewer/ImageTrackingManager.h"

#include "engine/ar/TrackedImage.h"
#include "engine/ar/TrackedImageManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "viewer/GeneralManagerUser.h"

#include <algorithm>

ImageTrackingManager::ImageTrackingManager() = default;

// A copy subscribes for itself when enabled.
ImageTrackingManager::ImageTrackingManager(const ImageTrackingManager& other)
    : Behaviour(other), m_ImageLibrary(other.m_ImageLibrary), sampleCube(other.sampleCube),
      m_TrackedImageManager(other.m_TrackedImageManager), tempTrackedImages(other.tempTrackedImages),
      _cachedTrackedImage(other._cachedTrackedImage), _objectDisableMaxTime(other._objectDisableMaxTime),
      _objectDisableTimer(other._objectDisableTimer)
{
}

void ImageTrackingManager::Awake() { m_TrackedImageManager = GetComponent<TrackedImageManager>(); }

void ImageTrackingManager::OnEnable()
{
    // The handler captures this object, so OnDisable disconnects it; nothing is subscribed when
    // the object has no tracker.
    if (m_TrackedImageManager)
        _subscription = m_TrackedImageManager->trackedImagesChanged.Subscribe(
            [this](TrackedImagesChangedEventArgs& args) { OnTrackedImagesChanged(args); });
    // Forgetting the picture makes the next Update choose again from the list.
    _cachedTrackedImage = nullptr;
}

void ImageTrackingManager::OnDisable() { _subscription.Disconnect(); }

void ImageTrackingManager::OnTrackedImagesChanged(TrackedImagesChangedEventArgs& eventArgs)
{
    // The list holds the pictures of the latest event alone; it stays valid between events, and a
    // picture that the next event does not report as tracked drops out.
    tempTrackedImages.clear();
    auto scale = [](TrackedImage& image) {
        // A picture of 0.2 by 0.3 gets a scale of 0.1 on all three axes.
        const float m = std::min(image.size.x, image.size.y);
        image.transform()->localScale = Vector3(m * 0.5f);
    };
    for (const Ref<TrackedImage>& image : eventArgs.added) {
        if (!image)
            return;
        scale(*image);
        tempTrackedImages.push_back(image);
    }
    for (const Ref<TrackedImage>& image : eventArgs.updated) {
        if (!image)
            return;
        // Updated pictures count only with full tracking, whereas added ones are taken in whatever
        // state they arrive.
        if (image->trackingState != TrackingState::NONE && image->trackingState != TrackingState::LIMITED) {
            scale(*image);
            tempTrackedImages.push_back(image);
        }
    }
    eventArgs.added.clear();
    eventArgs.updated.clear();
}

// Looked up again on each call, and null when there is neither a cube nor a manager with a
// container; Update tests for that.
GameObject* ImageTrackingManager::Follower() const
{
    if (sampleCube)
        return sampleCube.get();
    GeneralManagerUser* manager = GeneralManagerUser::Instance();
    return manager ? manager->ARContainer.get() : nullptr;
}

void ImageTrackingManager::Update()
{
    const float dt = Time::deltaTime();
    GameObject* follower = Follower();
    const auto listed = [this](const TrackedImage* image) {
        return std::any_of(tempTrackedImages.begin(), tempTrackedImages.end(),
                           [image](const Ref<TrackedImage>& entry) { return entry.get() == image; });
    };
    // Holds the picture given up in this frame, so that the hiding below runs once for each loss
    // or change.
    Ref<TrackedImage> dropped;
    if (!_cachedTrackedImage) {
        if (!tempTrackedImages.empty() && tempTrackedImages.front()) {
            _cachedTrackedImage = tempTrackedImages.front();
            _objectDisableTimer = 0.0f;
        }
    } else if (listed(_cachedTrackedImage.get())) {
        // Each frame in which the picture is listed restarts the count.
        _objectDisableTimer = dt;
    } else if (!tempTrackedImages.empty() && tempTrackedImages.front()) {
        // Another listed picture takes over at once, without the waiting time. The follower is
        // switched off below and on again in the same frame, now on the new picture.
        dropped = _cachedTrackedImage;
        _cachedTrackedImage = tempTrackedImages.front();
        _objectDisableTimer = dt;
    } else {
        // The test comes before the addition. With frames of 0.5 s the timer stands at 0.5 after
        // the last listed frame and reaches 3.0 after five unlisted ones, which is not yet above
        // the limit; the seventh unlisted frame lets go.
        if (_objectDisableTimer > _objectDisableMaxTime) {
            // The follower leaves the picture before the picture's scale goes
            // back to one, so that it keeps its own world scale for the
            // picture that takes it next.
            Transform* image = _cachedTrackedImage->transform();
            if (follower && follower->transform()->parent() == image)
                follower->transform()->SetParent(nullptr, true);
            image->localScale = Vector3(1.0f);
            dropped = _cachedTrackedImage;
            _cachedTrackedImage = nullptr;
        }
        _objectDisableTimer += dt;
    }
    if (dropped) {
        Log::Info("UNTRACKED");
        if (follower)
            follower->SetActive(false);
    }
    if (_cachedTrackedImage && follower) {
        Transform* t = follower->transform();
        // Keeping the world size stops the picture's scale from changing the follower's; only its
        // position is then set to the picture's centre. The container also takes the picture's
        // rotation, while the cube keeps its own.
        t->SetParent(_cachedTrackedImage->transform(), true);
        t->localPosition = Vector3(0.0f);
        if (!sampleCube)
            t->localRotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        follower->SetActive(true);
    }
}
