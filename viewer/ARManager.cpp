/*
 * Turns XR on and off, leaving the subsystems untouched when the loader is not initialised.
 */
#include "viewer/ARManager.h"

#include "engine/ar/XRLoader.h"

void ARManager::StartXR()
{
    if (XRLoader::InitializeLoader())
        XRLoader::StartSubsystems();
}

void ARManager::StopXR()
{
    if (XRLoader::isInitializationComplete())
        XRLoader::StopSubsystems();
}
