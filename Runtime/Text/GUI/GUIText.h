#pragma once

// A string laid out with a font and drawn over the camera's picture, in exact
// screen pixels or in viewport units.

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Text/ColorRGBA32Field.h"
#include "Runtime/Text/GUI/GUIElement.h"

class Font;
class TextMeshGenerator;
namespace Orvex
{
class Material;
}

class GUIText : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUIText, GUIElement)
    DECLARE_OBJECT_SERIALIZE()
public:
    GUIText(MemLabelId label, ObjectCreationMode mode);
    ~GUIText() override;

    void Reset() override;
    void Draw(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and material to draw with; false when there is none.
    bool GetFontAndMaterial(Font*& font, Orvex::Material*& material);

    // The matrices Draw sets: the view maps a layout vertex into pixels of the
    // camera rectangle (pixel-correct) or viewport units. False when nothing is drawn.
    bool GetDrawMatrices(const Rectf& cameraRect, Matrix4x4f& view, Matrix4x4f& projection);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_Text, "m_Text", 2048);
        transfer.Transfer(m_Anchor, "m_Anchor", 2048);
        transfer.Transfer(m_Alignment, "m_Alignment", 2048);
        transfer.Transfer(m_PixelOffset, "m_PixelOffset", 0x200000);
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        ColorRGBA32Field color{m_Color};
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
        transfer.Transfer(m_RichText, "m_RichText");
    }

    std::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<Font> m_Font;
    PPtr<Orvex::Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_PixelCorrect = true;
    bool m_RichText = true;

private:
    TextMeshGenerator* GetGenerator(Font* font);
    // The anchor offset with the alignment term on x; the same for drawing and hit tests.
    Vector2f GetDrawOffset(const TextMeshGenerator& generator);
    // Viewport units per layout unit when not pixel-correct.
    Vector2f GetViewportScale(const Font& font);
};
