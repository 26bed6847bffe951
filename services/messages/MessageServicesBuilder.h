#pragma once

class Managers;
class MessageManager;
class Transform;

// Canvas sorting orders of the two pop-ups: above the waiting panel (900),
// below the loading canvas (1000); a notice lies above a question.
inline constexpr int kQuestionPopupSortingOrder = 950;
inline constexpr int kNoticePopupSortingOrder = 960;

// Builds, under the hub, the question pop-up ("WindowPopup") and the notice
// pop-up ("WindowPopupInfo"), each an overlay canvas with a modal backdrop,
// a panel with a title, the text and its buttons, captions bound to
// localization keys and the buttons bound to the pop-up's answers; adds the
// MessageManager to the hub with its references and sets managers->messages.
// The pop-ups are built hidden. Call after the hub's database manager and
// localization service are in place.
MessageManager* BuildMessageServices(Managers* managers, Transform* hub);
