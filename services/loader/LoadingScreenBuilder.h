#pragma once

class LoaderManager;
class Transform;

// Builds, under the hub, the loading canvas with its looping animation and
// the logo, and the waiting panel, and gives them to the loader on `hub`.
LoaderManager* BuildLoader(Transform* hub);

// The clip lengths of the loading screen, in seconds.
inline constexpr float kLoadingCycleSeconds = 1.0f;
inline constexpr float kLogoClipSeconds = 1.5f;
