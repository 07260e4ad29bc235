#pragma once

// Drawing and measuring through a GUIStyle (the native record the script
// field serialization streams, Runtime/Mono/Serialization/NativeGUIStyle.h):
// the background of the interaction state that applies, nine-sliced through
// the clip material, then the text and the image of a content placed in the
// padded rectangle; and the sizes the automatic layout asks for. All text
// goes through the cached text layouts, so a label measured during Layout is
// drawn from the same layout during Repaint. Also the process's default GUI
// font and the built-in default skin. Main thread.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"
#include "Runtime/Text/UTF16String.h"

class Font;
class Object;
class Texture;
class TextMeshGenerator;
struct GUIState;

// What a control shows, as native code receives it: text and tooltip borrow
// the script strings' characters for the call; image is an instance id (0 = none).
struct NativeGUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int image = 0;
};

enum GUIImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

// Each channel clamped to 0..1, times 255, rounded.
ColorRGBA32 GUIColorToRGBA32(const ColorRGBAf& color);
// Pixel snapping of GUI drawing: floor(v + 0.5).
float GUIRoundToPixel(float v);

namespace IMGUI
{
// Where the image and the text of a content go in a content rectangle; a
// rectangle without width is not set (hasImage / hasText false).
struct ContentRects
{
    Rectf image;
    Rectf text;
    Vector2f size; // the content's total size
    bool hasImage = false;
    bool hasText = false;
};
ContentRects CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize,
                              const Vector2f& contentOffset, int imagePosition, int alignment);

// The state whose background and text colour are drawn for the flags (hover
// only counts while hovering is enabled); a state is usable when its
// background resolves to a loaded texture.
const GUIStyleState& GetStyleState(const GUIStyle& style, const GUIState& state, bool isHover, bool isActive, bool on,
                                   bool hasKeyboardFocus);
// The state's background texture, or null.
Texture* GetStateBackground(const GUIStyleState& styleState);

void Draw(const GUIStyle& style, GUIState& state, const Rectf& position, const NativeGUIContent& content, bool isHover,
          bool isActive, bool on, bool hasKeyboardFocus);
// The four flags from the control id and the current event; publishes the tooltip.
void DrawForControl(const GUIStyle& style, GUIState& state, const Rectf& position, const NativeGUIContent& content,
                    int controlID, bool on);

Vector2f CalcSize(const GUIStyle& style, const GUIState& state, const NativeGUIContent& content);
float CalcHeight(const GUIStyle& style, const GUIState& state, const NativeGUIContent& content, float width);
void CalcMinMaxWidth(const GUIStyle& style, const NativeGUIContent& content, float& minWidth, float& maxWidth);
float GetLineHeight(const GUIStyle& style);
Vector2f GetCursorPixelPosition(const GUIStyle& style, const GUIState& state, const Rectf& position,
                                const NativeGUIContent& content, int cursorIndex);

// The cached layout of the content's text in the padded rectangle, for
// drawing in a colour; null without text, font or (wrapped ImageOnly) need.
TextMeshGenerator* GetGenerator(const GUIStyle& style, const Rectf& position, const NativeGUIContent& content,
                                ColorRGBA32 textColor);
// The same in the normal state's drawing colour.
TextMeshGenerator* GetMeasureGenerator(const GUIStyle& style, const GUIState& state, const Rectf& position,
                                       const NativeGUIContent& content);

// The style's font when it resolves, else the default font, else the
// built-in "Arial.ttf" (loaded once); null with a log entry when none is had.
Font* GetCurrentFont(const GUIStyle& style);
// Null loads "Arial.ttf" from the built-in resources (0 when that fails).
void SetDefaultFont(Font* font);
int GetDefaultFontID();
// The built-in skin "GameSkin/GameSkin.guiskin" (a script behaviour asset),
// loaded on first use; null when the resources lack it.
Object* GetDefaultSkin();
// Makes a skin object the default one (a skin made in code where no built-in
// resources are loaded); null goes back to the built-in skin.
void SetDefaultSkin(Object* skin);
// Forgets the recorded font and skin ids (tests that rebuild the resources).
void ResetStyleGlobals();
} // namespace IMGUI
