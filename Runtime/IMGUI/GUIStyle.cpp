/*
 * Measures and draws GUI styles: the background, image and text of a control in one of eight
 * looks. DrawForControl derives hover, active and focus from the GUIState and calls Draw, which
 * rounds the rectangle to pixels, picks a look with GetStyleState and draws the background before
 * the content. Drawing and measuring share the font lookup and the text generator. Fonts, images
 * and skins are held as instance ids and resolved at use, so one that is gone is simply not found.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
// Instance ids, 0 for none. GetCurrentFont tries the style's font, then the default, then the
// fallback, which is the built-in font remembered after its first load.
int gDefaultFontID = 0;
int gFallbackFontID = 0;
int gDefaultSkinIDs[3] = {0, 0, 0};

constexpr float kStyleTabSize = 16.0f;
constexpr float kStyleLineSpacing = 1.0f;

ColorRGBAf StyleMultiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Halves only the alpha: opaque white becomes (1, 1, 1, 0.5) while the GUI is disabled.
ColorRGBAf StyleDimmedWhenDisabled(ColorRGBAf color, const GUIState& state)
{
    if (!state.enabled)
        color.a *= 0.5f;
    return color;
}

Texture* StyleContentImage(const NativeGUIContent& content)
{
    return content.image != 0 ? dynamic_pptr_cast<Texture>(PPtr<Object>::FromInstanceID(content.image).Resolve())
                              : nullptr;
}

// The result has a negative size when the padding exceeds the rectangle: width 10 with 6 on both
// sides leaves -2. CalcContentRects copes by clamping the image scale to 0 or by reporting no
// image.
Rectf StylePadded(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& p = style.m_Padding;
    return Rectf(rect.x + float(p.m_Left), rect.y + float(p.m_Top), rect.width - float(p.m_Left + p.m_Right),
                 rect.height - float(p.m_Top + p.m_Bottom));
}

Font* StyleResolveFont(int instanceID)
{
    return instanceID != 0 ? dynamic_pptr_cast<Font>(PPtr<Object>::FromInstanceID(instanceID).Resolve()) : nullptr;
}

Font* StyleLoadBuiltinFont()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? static_cast<Font*>(resources->GetResource(ClassID(Font), "Arial.ttf")) : nullptr;
}

Vector2f StyleTextSize(const TextMeshGenerator* generator)
{
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(generator->GetBounds().width, generator->GetBounds().height);
}

// Returns null for image-only styles with word wrap; callers must take that as no text. Without
// word wrap the wrap width stays 0.
TextMeshGenerator* StyleTextGenerator(const Rectf& contentRect, const NativeGUIContent& content, Font* font,
                                      int alignment, bool wordWrap, bool richText, ColorRGBA32 color, int fontSize,
                                      int fontStyle, int imagePosition)
{
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        if (imagePosition == kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        if (imagePosition == kImageLeft)
            if (Texture* image = StyleContentImage(content))
            {
                const float iw = float(image->GetDataWidth()), ih = float(image->GetDataHeight());
                if (iw > 0.0f)
                {
                    // Text beside an image gets the width the image leaves. The text is not
                    // measured yet, so the scale comes from the rectangle alone: content 100 by 20
                    // with a 40 by 40 image gives s = 0.5, an image 20 wide and a wrap width of
                    // 80. As s stops at 1, images shrink but do not grow.
                    const float s = std::clamp(std::min(contentRect.width / iw, contentRect.height / ih), 0.0f, 1.0f);
                    wrapWidth -= GUIRoundToPixel(s * iw);
                }
            }
    }
    return TextMeshGenerator::Get(content.text, font, alignment, TextMeshGenerator::kAutoAlignment, richText, true,
                                  color, fontSize, wrapWidth, kStyleTabSize, kStyleLineSpacing, fontStyle);
}

bool StyleHasText(const NativeGUIContent& content)
{
    return content.text.length > 0;
}

void StyleDrawBackground(const GUIStyle& style, const GUIState& state, const Rectf& rect,
                         const GUIStyleState& styleState)
{
    SetGUIClipRect(GetGUIClipState().GetVisibleRect());
    Texture* background = IMGUI::GetStateBackground(styleState);
    if (background == nullptr)
        return;
    const ColorRGBAf color = StyleDimmedWhenDisabled(StyleMultiply(state.color, state.backgroundColor), state);
    const RectOffset& o = style.m_Overflow;
    // Overflow enlarges the background only; the content keeps the given rectangle. With x 10,
    // width 100, left 2 and right 3 the background spans 105 pixels from x 8.
    const Rectf grown(rect.x - float(o.m_Left), rect.y - float(o.m_Top), rect.width + float(o.m_Left + o.m_Right),
                      rect.height + float(o.m_Top + o.m_Bottom));
    const RectOffset& b = style.m_Border;
    DrawGUIClippedTexture(grown, background, color, b.m_Left, b.m_Right, b.m_Top, b.m_Bottom);
}

void StyleDrawContent(const GUIStyle& style, const GUIState& state, const Rectf& rect, const NativeGUIContent& content,
                      const GUIStyleState& styleState)
{
    const ColorRGBAf imageColor = StyleDimmedWhenDisabled(StyleMultiply(state.color, state.contentColor), state);
    const ColorRGBAf textColor = StyleDimmedWhenDisabled(
        StyleMultiply(StyleMultiply(state.color, state.contentColor), styleState.m_TextColor), state);

    TextMeshGenerator* generator = nullptr;
    if (style.m_ImagePosition != kImageOnly && StyleHasText(content))
        generator = IMGUI::GetGenerator(style, rect, content, GUIColorToRGBA32(textColor));
    const Vector2f textSize = StyleTextSize(generator);
    Texture* image = style.m_ImagePosition != kTextOnly ? StyleContentImage(content) : nullptr;
    const Vector2f imageSize =
        image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0, 0);

    const Rectf contentRect = StylePadded(style, rect);
    const IMGUI::ContentRects placed = IMGUI::CalcContentRects(contentRect, imageSize, textSize, style.m_ContentOffset,
                                                               style.m_ImagePosition, style.m_Alignment);
    const Rectf& visible = GetGUIClipState().GetVisibleRect();
    bool ownClip = false;
    // A clip of its own is needed only if the placed content is larger than the padded rectangle.
    // It is that rectangle, moved by the content and clip offsets and cut to the visible area. If
    // nothing is left of it, the call ends with the clip still as the background step set it.
    if (style.m_TextClipping != 0 && (placed.size.x > contentRect.width || placed.size.y > contentRect.height))
    {
        const float x = contentRect.x + style.m_ContentOffset.x + style.m_ClipOffset.x;
        const float y = contentRect.y + style.m_ContentOffset.y + style.m_ClipOffset.y;
        const float left = std::max(x, visible.x), top = std::max(y, visible.y);
        const float right = std::min(x + contentRect.width, visible.GetXMax());
        const float bottom = std::min(y + contentRect.height, visible.GetYMax());
        if (right - left <= 0.0f || bottom - top <= 0.0f)
            return; // the content lies outside what can be seen
        SetGUIClipRect(Rectf(left, top, right - left, bottom - top));
        ownClip = true;
    }
    else
        SetGUIClipRect(visible);

    if (placed.hasText && placed.text.width != 0.0f && generator != nullptr)
        DrawGUIStyleText(style, placed.text, *generator, textColor);
    if (placed.hasImage && placed.image.width != 0.0f)
        DrawGUIClippedTexture(placed.image, image, imageColor, 0, 0, 0, 0);
    if (ownClip)
        SetGUIClipRect(visible);
}
} // namespace

ColorRGBA32 GUIColorToRGBA32(const ColorRGBAf& color)
{
    // Clamping comes first, as a value past 1 would not fit the uint8_t. The half alpha of a
    // disabled control gives 127.5 and rounds to 128.
    const auto channel = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return ColorRGBA32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

float GUIRoundToPixel(float v)
{
    // Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2, so moving a layout by
    // whole pixels does not change its rounding.
    return std::floor(v + 0.5f);
}

namespace IMGUI
{
Texture* GetStateBackground(const GUIStyleState& styleState)
{
    if (styleState.m_Background == 0)
        return nullptr;
    return dynamic_pptr_cast<Texture>(PPtr<Object>::FromInstanceID(styleState.m_Background).Resolve());
}

// Later choices override earlier ones: hover, then focused, then active. These looks count only if
// their background resolves, so one with just a text colour is passed over. A focused control
// under the mouse takes the focused look if that has a background, otherwise the hover look; the
// normal look is the last resort.
const GUIStyleState& GetStyleState(const GUIStyle& style, const GUIState& state, bool isHover, bool isActive, bool on,
                                   bool hasKeyboardFocus)
{
    // Turning hover off globally also rules out the active look, which asks for isHover below.
    isHover = isHover && GetGUIGlobalState().hoverEnabled;
    const GUIStyleState* states = style.m_States;
    // Plain looks first, the on looks four further.
    const int base = on ? 4 : 0;
    const GUIStyleState& normal = states[base + 0];
    const GUIStyleState& hover = states[base + 1];
    const GUIStyleState& active = states[base + 2];
    const GUIStyleState& focused = states[base + 3];
    const auto usable = [](const GUIStyleState* s) { return s != nullptr && GetStateBackground(*s) != nullptr; };
    const GUIStyleState* choice = nullptr;
    if (isHover && usable(&hover))
        choice = &hover;
    // Focus borrows the hover look when the focused one has no background, even with the mouse
    // elsewhere.
    if (hasKeyboardFocus)
    {
        if (usable(&focused))
            choice = &focused;
        else if (usable(&hover))
            choice = &hover;
    }
    if (isActive && isHover && usable(&active))
        choice = &active;
    if (!on)
    {
        if (!state.enabled)
            choice = &normal;
        return usable(choice) ? *choice : style.m_States[0];
    }
    // A disabled control skips the choice and takes the on-normal look, or the plain normal one if
    // that has no background.
    if (state.enabled && usable(choice))
        return *choice;
    return usable(&normal) ? normal : style.m_States[0];
}

// Places image and text inside the padded rectangle. Traced for content (0, 0, 100, 20), a 40 by
// 40 image on the left, text 50 by 14, alignment 4 and no offset: s = min(50 / 40, 20 / 40) = 0.5,
// so the image is 20 by 20 and the block 70 by 20. x = 0.5 * (100 - 70) = 15, which puts the image
// at (15, 0) and the text at (36, 3).
ContentRects CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize,
                              const Vector2f& contentOffset, int imagePosition, int alignment)
{
    ContentRects out;
    float iw = imageSize.x, ih = imageSize.y;
    const float tw = textSize.x, th = textSize.y;
    if (iw > 0.0f)
    {
        float s = 1.0f;
        switch (imagePosition)
        {
        case kImageLeft:
            // The text keeps its size and the image shrinks into what is left, down to 0 when the
            // text takes everything.
            s = std::clamp(std::min((contentRect.width - tw) / iw, contentRect.height / ih), 0.0f, 1.0f);
            break;
        case kImageAbove:
            s = std::clamp(std::min((contentRect.height - th) / ih, contentRect.width / iw), 0.0f, 1.0f);
            break;
        case kImageOnly:
            // There is no lower bound here: with negative room the width comes out at 0 or less,
            // and setImage then reports no image.
            s = std::min(std::min(contentRect.width / iw, contentRect.height / ih), 1.0f);
            break;
        default:
            break;
        }
        iw = GUIRoundToPixel(s * iw);
        ih = GUIRoundToPixel(s * ih);
    }
    switch (imagePosition)
    {
    case kImageLeft:
        out.size = Vector2f(iw + tw, std::max(th, ih));
        break;
    case kImageAbove:
        out.size = Vector2f(std::max(tw, iw), ih + th);
        break;
    case kImageOnly:
        out.size = Vector2f(iw, ih);
        break;
    case kTextOnly:
        out.size = Vector2f(tw, th);
        break;
    default:
        out.size = Vector2f(0.0f, 0.0f);
        return out;
    }
    // Alignment counts three columns in three rows, from top left to bottom right: 5 is h = 1, v =
    // 0.5, the right edge at half height. A value outside 0 to 8 is treated as top left.
    static const float kHorizontal[9] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
    static const float kVertical[9] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f};
    const bool known = alignment >= 0 && alignment < 9;
    const float h = known ? kHorizontal[alignment] : 0.0f;
    const float v = known ? kVertical[alignment] : 0.0f;
    // The offset is added before rounding, so the block starts on a whole pixel even with a
    // fractional offset.
    const float x = GUIRoundToPixel(contentRect.x + h * (contentRect.width - out.size.x) + contentOffset.x);
    const float y = GUIRoundToPixel(contentRect.y + v * (contentRect.height - out.size.y) + contentOffset.y);
    const auto setImage = [&out](const Rectf& r)
    {
        out.image = r;
        out.hasImage = r.width > 0.0f;
    };
    const auto setText = [&out](const Rectf& r)
    {
        out.text = r;
        out.hasText = r.width > 0.0f;
    };
    switch (imagePosition)
    {
    case kImageLeft:
        setImage(Rectf(x, y + (out.size.y - ih) / 2.0f, iw, ih));
        setText(Rectf(iw > 0.0f ? x + iw + 1.0f : x, y + (out.size.y - th) / 2.0f, tw, th));
        break;
    case kImageAbove:
        // Image and text are centred on each other whatever the alignment, which only moves the
        // block as a whole.
        setImage(Rectf(GUIRoundToPixel(x + (out.size.x - iw) / 2.0f), y, iw, ih));
        setText(Rectf(GUIRoundToPixel(x + (out.size.x - tw) / 2.0f), y + ih, tw, th));
        break;
    case kImageOnly:
        setImage(Rectf(GUIRoundToPixel(x + (out.size.x - iw) / 2.0f), y, iw, ih));
        break;
    default:
        setText(Rectf(x, y, tw, th));
        break;
    }
    return out;
}

void Draw(const GUIStyle& style, GUIState& state, const Rectf& position, const NativeGUIContent& content, bool isHover,
          bool isActive, bool on, bool hasKeyboardFocus)
{
    // A fixed size of 0 means none.
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : position.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : position.height;
    // The edges are rounded, not the size, so neighbours meet without gap or overlap: x 10.4 with
    // width 20.3 spans 10 to 31, and a control beginning at 30.7 starts at 31.
    const float x0 = GUIRoundToPixel(position.x), y0 = GUIRoundToPixel(position.y);
    const float x1 = GUIRoundToPixel(position.x + width), y1 = GUIRoundToPixel(position.y + height);
    const Rectf& visible = GetGUIClipState().GetVisibleRect();
    // Skips what lies wholly above or below the visible area before any font or texture work;
    // sideways the clip has to do the job.
    if (y1 < visible.y || y0 > visible.GetYMax())
        return;
    const Rectf drawn(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleState& styleState = GetStyleState(style, state, isHover, isActive, on, hasKeyboardFocus);
    StyleDrawBackground(style, state, drawn, styleState);
    StyleDrawContent(style, state, drawn, content, styleState);
}

void DrawForControl(const GUIStyle& style, GUIState& state, const Rectf& position, const NativeGUIContent& content,
                    int controlID, bool on)
{
    const InputEvent* event = state.currentEvent;
    const bool mouseOver = event != nullptr && position.Contains(event->mousePosition.x, event->mousePosition.y);
    bool hover = false;
    if (mouseOver && state.passThrough)
    {
        // Drawing under the mouse is what marks the mouse as used by the GUI; the manager picks
        // the flag up at the end of the event. While another control is hot this one shows no
        // hover.
        state.mouseUsed = true;
        hover = state.hotControl == 0 || state.hotControl == controlID;
    }
    const bool active = state.hotControl == controlID && mouseOver && state.enabled;
    const bool keyboardFocus = state.keyboardControl == controlID && state.enabled && state.showKeyboardControl;
    Draw(style, state, position, content, hover, active, on, keyboardFocus);
    if (content.tooltip.length > 0)
    {
        const std::u16string tooltip(reinterpret_cast<const char16_t*>(content.tooltip.text),
                                     size_t(content.tooltip.length));
        // A hot control publishes its tooltip even with the mouse elsewhere. A control drawn later
        // can replace it, and EndOnGUI clears both tooltips.
        if ((mouseOver && state.passThrough) || active || state.hotControl == controlID)
            state.mouseTooltip = tooltip;
        if (keyboardFocus)
            state.keyboardTooltip = tooltip;
    }
}

TextMeshGenerator* GetGenerator(const GUIStyle& style, const Rectf& position, const NativeGUIContent& content,
                                ColorRGBA32 textColor)
{
    return StyleTextGenerator(StylePadded(style, position), content, GetCurrentFont(style), style.m_Alignment,
                              style.m_WordWrap != 0, style.m_RichText != 0, textColor, style.m_FontSize,
                              style.m_FontStyle, style.m_ImagePosition);
}

TextMeshGenerator* GetMeasureGenerator(const GUIStyle& style, const GUIState& state, const Rectf& position,
                                       const NativeGUIContent& content)
{
    const ColorRGBAf color = StyleDimmedWhenDisabled(
        StyleMultiply(StyleMultiply(state.color, state.contentColor), style.m_States[0].m_TextColor), state);
    return GetGenerator(style, position, content, GUIColorToRGBA32(color));
}

// The natural size, with the image unscaled, plus padding; a fixed side is taken as it is, with no
// padding added. Text 50 by 14 with a 16 by 16 image on the left and padding 4 all round gives 74
// by 24.
Vector2f CalcSize(const GUIStyle& style, const GUIState& state, const NativeGUIContent& content)
{
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    const bool hasText = StyleHasText(content);
    Vector2f text(0.0f, 0.0f);
    if (hasText && style.m_ImagePosition != kImageOnly)
        text = StyleTextSize(GetMeasureGenerator(style, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content));
    Texture* image = StyleContentImage(content);
    Vector2f picture(0.0f, 0.0f);
    if (image != nullptr && style.m_ImagePosition != kTextOnly)
        picture = Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));
    Vector2f size(0.0f, 0.0f);
    switch (style.m_ImagePosition)
    {
    case kImageLeft:
        size = Vector2f(text.x + picture.x, std::max(text.y, picture.y));
        break;
    case kImageAbove:
        size = Vector2f(std::max(text.x, picture.x), text.y + picture.y);
        break;
    case kImageOnly:
        size = picture;
        break;
    case kTextOnly:
        size = text;
        break;
    default:
        break;
    }
    // An empty label is one line high.
    if (style.m_ImagePosition != kImageOnly && !hasText && image == nullptr)
        size.y = GetLineHeight(style);
    const RectOffset& p = style.m_Padding;
    return Vector2f(style.m_FixedWidth != 0.0f ? style.m_FixedWidth : size.x + float(p.m_Left + p.m_Right),
                    style.m_FixedHeight != 0.0f ? style.m_FixedHeight : size.y + float(p.m_Top + p.m_Bottom));
}

// The width passed in is the outer one; GetGenerator takes the padding off before wrapping.
float CalcHeight(const GUIStyle& style, const GUIState& state, const NativeGUIContent& content, float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    Texture* image = StyleContentImage(content);
    const float ih = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    float th = 0.0f;
    // The height of 1000 leaves ample room, so for an image on the left it is normally the width
    // that decides how much the wrapped text gets.
    if (StyleHasText(content))
        th = StyleTextSize(GetMeasureGenerator(style, state, Rectf(0.0f, 0.0f, width, 1000.0f), content)).y;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
    case kImageLeft:
        height = std::max(ih, th);
        break;
    case kImageAbove:
        height = ih + th;
        break;
    case kImageOnly:
        height = ih;
        break;
    case kTextOnly:
        height = th;
        break;
    default:
        break;
    }
    return height + float(style.m_Padding.m_Top + style.m_Padding.m_Bottom);
}

void CalcMinMaxWidth(const GUIStyle& style, const NativeGUIContent& content, float& minWidth, float& maxWidth)
{
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    minWidth = maxWidth = 0.0f;
    if (StyleHasText(content))
    {
        const bool ownFont = StyleResolveFont(style.m_Font) != nullptr;
        const TextMeshGenerator* generator = TextMeshGenerator::Get(
            content.text, GetCurrentFont(style), style.m_Alignment, TextMeshGenerator::kAutoAlignment,
            style.m_RichText != 0, true, ColorRGBA32(255, 255, 255, 255), ownFont ? style.m_FontSize : 0, 0.0f,
            kStyleTabSize, kStyleLineSpacing, ownFont ? style.m_FontStyle : 0);
        maxWidth = StyleTextSize(generator).x;
        // The text was measured with wrap width 0, so maxWidth is its unwrapped width. With word
        // wrap it may shrink to 32: text 120 wide gives 32 and 120, text 20 wide gives 20 for
        // both.
        minWidth = style.m_WordWrap != 0 ? std::min(maxWidth, 32.0f) : maxWidth;
    }
    if (Texture* image = StyleContentImage(content))
    {
        const float iw = float(image->GetDataWidth());
        switch (style.m_ImagePosition)
        {
        case kImageOnly:
            minWidth = maxWidth = iw;
            break;
        case kImageAbove:
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
            break;
        case kImageLeft:
            minWidth += iw;
            maxWidth += iw;
            break;
        default:
            break;
        }
    }
    const float padding = float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    minWidth += padding;
    maxWidth += padding;
}

float GetLineHeight(const GUIStyle& style)
{
    Font* font = GetCurrentFont(style);
    return font != nullptr ? font->GetLineSpacing(style.m_FontSize) : 0.0f;
}

// Works in the same padded rectangle as the text layout, with the offsets on top. When there is no
// generator the result is (0, 0), not the corner of the position.
Vector2f GetCursorPixelPosition(const GUIStyle& style, const GUIState& state, const Rectf& position,
                                const NativeGUIContent& content, int cursorIndex)
{
    TextMeshGenerator* generator = GetMeasureGenerator(style, state, position, content);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f cursor = TextMeshGenerator::GetCursorPosition(*generator, StylePadded(style, position), cursorIndex);
    return Vector2f(cursor.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                    cursor.y + style.m_ContentOffset.y + style.m_ClipOffset.y);
}

Font* GetCurrentFont(const GUIStyle& style)
{
    if (Font* font = StyleResolveFont(style.m_Font))
        return font;
    if (Font* font = StyleResolveFont(gDefaultFontID))
        return font;
    if (Font* font = StyleResolveFont(gFallbackFontID))
        return font;
    // Reached only if none of the three ids gives a font. A failed load leaves the fallback id at
    // 0, so the next call tries again and logs again.
    Font* font = StyleLoadBuiltinFont();
    gFallbackFontID = font != nullptr ? font->GetInstanceID() : 0;
    if (font == nullptr)
        LogString("Couldn't load default font or font material!");
    return font;
}

void SetDefaultFont(Font* font)
{
    if (font == nullptr)
        font = StyleLoadBuiltinFont();
    gDefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
}

int GetDefaultFontID()
{
    return gDefaultFontID;
}

Object* GetDefaultSkin()
{
    // A remembered skin that is gone no longer resolves; the built-in one is then loaded and takes
    // over the slot.
    if (gDefaultSkinIDs[0] != 0)
        if (Object* skin = PPtr<Object>::FromInstanceID(gDefaultSkinIDs[0]).Resolve())
            return skin;
    Object* skin = nullptr;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        skin = resources->GetResource(ClassID(MonoBehaviour), "GameSkin/GameSkin.guiskin");
    gDefaultSkinIDs[0] = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}

// Null forgets the skin, and the next GetDefaultSkin loads the built-in one.
void SetDefaultSkin(Object* skin)
{
    gDefaultSkinIDs[0] = skin != nullptr ? skin->GetInstanceID() : 0;
}

// Forgets the ids only, not the objects behind them; the next lookup starts anew.
void ResetStyleGlobals()
{
    gDefaultFontID = 0;
    gFallbackFontID = 0;
    gDefaultSkinIDs[0] = gDefaultSkinIDs[1] = gDefaultSkinIDs[2] = 0;
}
} // namespace IMGUI
