#pragma once

// The native values behind the script classes RectOffset and GUIStyle, as the
// script field serialization copies, streams and describes them and as the
// immediate-mode GUI draws and measures them (Runtime/IMGUI/GUIStyle.h).
// Texture and font references are kept as instance ids.

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"

class StreamedBinaryRead;
class StreamedBinaryWrite;
class TypeTreeBuilder;

struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    bool operator==(const RectOffset&) const = default;
};

struct GUIStyleState
{
    int32_t m_Background = 0; // instance id of a Texture2D
    ColorRGBAf m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
};

struct GUIStyle
{
    enum
    {
        kStateCount = 8
    };
    std::string m_Name;
    // normal, hover, active, focused, onNormal, onHover, onActive, onFocused
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    int32_t m_Font = 0; // instance id of a Font
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    uint8_t m_WordWrap = 0;
    uint8_t m_RichText = 1;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset;
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    uint8_t m_StretchWidth = 1;
    uint8_t m_StretchHeight = 0;
    // Moves the clipping rectangle and the cursor position only; not stored.
    Vector2f m_ClipOffset;

    // Offset index 0 border, 1 margin, 2 padding, 3 overflow.
    RectOffset& GetOffset(int index);
};

void TransferRectOffsetWrite(RectOffset& offset, StreamedBinaryWrite& writer);
void TransferRectOffsetRead(RectOffset& offset, StreamedBinaryRead& reader);
void DescribeRectOffset(TypeTreeBuilder& builder);

// Stream order: name (aligned), eight states {background, text colour}, the four
// offsets, font, size/style/alignment, word wrap and rich text (aligned),
// clipping and image position, content offset, fixed size, stretch flags (aligned).
void TransferGUIStyleWrite(GUIStyle& style, StreamedBinaryWrite& writer);
void TransferGUIStyleRead(GUIStyle& style, StreamedBinaryRead& reader);
void DescribeGUIStyle(TypeTreeBuilder& builder);
