#pragma once

// The render tests' UI: a constant-scale overlay canvas with a near-white
// 120 x 40 panel whose lower-left corner is at screen pixel (100, 10) and a
// black 24 px "Hello" centred in it. (Kept apart from the 3D scene because the
// camera's and the UI's rectangle types cannot meet in one file.)
void BuildTestPanel();
// Screen-scaled canvas (reference 1920 x 1080, match 0.5); returns its scale factor now.
float TestCanvasScale();
// A RectMask2D viewport of 100 x 60 at screen pixel (20, 100) holding a white
// 300 x 300 picture, and above it a 32 px label of a red "<b>RED</b>" and a
// plain blue "blue" at screen pixel (20, 180), 280 x 50.
void BuildMaskedPanelAndRichLabel();
// A focused input field at screen pixel (20, 20), 200 x 40, with a black
// 24 px text "abc" and the caret at its end. Returns the field's object.
class GameObject;
GameObject* BuildFocusedInputField();
// The caret's screen x of that field's text (from its layout), rounded down.
int FocusedFieldCaretX(GameObject* field);
