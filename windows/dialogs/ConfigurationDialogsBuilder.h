#pragma once

class Transform;
class WindowConfigurationInfo;
class WindowCreateConfiguration;

// The two modal configuration dialogs of the editor's window scene, built
// hidden under `parent`: a name field, a description field, the main button
// (Create or Save) and Exit, each bound to its dialog's handler.
WindowCreateConfiguration* BuildCreateConfigurationDialog(Transform* parent);
WindowConfigurationInfo* BuildConfigurationInfoDialog(Transform* parent);
