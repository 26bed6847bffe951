#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <vector>

class GameObject;
class TrackedImage;
class TrackedImageManager;
struct TrackedImagesChangedEventArgs;

// Follows the tracked-image events of the TrackedImageManager on its object:
// scales each tracked picture to half its smaller side, and parents the
// follower (sampleCube when set, else the viewer's AR container) to the
// first one, hiding it once the picture has been out of sight for 3 s.
class ImageTrackingManager : public Behaviour {
public:
    ImageTrackingManager();
    ImageTrackingManager(const ImageTrackingManager& other);

    // Set in the scene; the tracker reads its pictures from the XR loader.
    Ref<GameObject> m_ImageLibrary;
    // When set, it follows the picture in the container's place.
    Ref<GameObject> sampleCube;

    void OnTrackedImagesChanged(TrackedImagesChangedEventArgs& eventArgs);

    const std::vector<Ref<TrackedImage>>& trackedImages() const { return tempTrackedImages; }
    TrackedImage* cachedTrackedImage() const { return _cachedTrackedImage.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    GameObject* Follower() const;

    Ref<TrackedImageManager> m_TrackedImageManager;
    std::vector<Ref<TrackedImage>> tempTrackedImages;
    Ref<TrackedImage> _cachedTrackedImage;
    float _objectDisableMaxTime = 3.0f;
    float _objectDisableTimer = 0.0f;
    Subscription _subscription;
};
