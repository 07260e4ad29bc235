#pragma once

// The two controls native code runs itself: the button (hot on a press
// inside, clicked by the release inside of a press it owns, or by space while
// it has the keyboard) and the label (drawn on Repaint, publishing its
// tooltip under the mouse). Main thread, inside OnGUI.

#include "Runtime/Core/Math/Rect.h"

struct GUIState;
struct GUIStyle;
struct NativeGUIContent;

namespace IMGUI
{
// The hint of the native button's control id.
constexpr int kButtonHint = 2001146706;

// True once, when the button is clicked (GUI.changed is then set).
bool DoButtonControl(GUIState& state, const Rectf& position, const NativeGUIContent& content, const GUIStyle& style,
                     int controlID);
void DoLabelControl(GUIState& state, const Rectf& position, const NativeGUIContent& content, const GUIStyle& style);
} // namespace IMGUI
