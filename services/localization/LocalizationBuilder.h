#pragma once

class LocalizationManager;
class Managers;
class Transform;

// Adds the localization service to the hub object and sets
// managers->localization. Call before BuildMessageServices, whose pop-up
// captions bind to it.
LocalizationManager* BuildLocalization(Managers* managers, Transform* hub);
