#pragma once

class Managers;
class TooltipManager;
class Transform;

// The tooltip's canvas lies above the windows and the waiting panel (900)
// and below the pop-ups (950, 960) and the loading canvas (1000).
inline constexpr int kTooltipSortingOrder = 940;

// Builds, under the hub, the tooltip's overlay canvas ("TooltipCanvas") with
// the frame ("Tooltip": slate border, near-white panel), the mask with the
// margins, the wrapped text and its hidden measuring copy; prepares it
// (hidden, alpha 0) and sets managers->tooltip. Nothing of it catches the
// pointer.
TooltipManager* BuildTooltip(Managers* managers, Transform* hub);
