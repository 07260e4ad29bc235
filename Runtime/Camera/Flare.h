#pragma once

// Flare (class 121): the look of a lens flare — one texture holding the
// element images in one of several layouts, and the elements laid out along
// the line from the flare to the screen centre.

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/ObjectSerialize.h"

#include <vector>

// The flare is this module's own asset class; its id stays beside it.
enum
{
    CLASS_Flare = 121,
};

struct FlareElement
{
    int32_t m_ImageIndex = 0;
    // 0 at the flare, 1 at the screen centre.
    float m_Position = 0.0f;
    float m_Size = 10.0f;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = false;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ImageIndex, "m_ImageIndex");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Color.r, "m_Color.r");
        transfer.Transfer(m_Color.g, "m_Color.g");
        transfer.Transfer(m_Color.b, "m_Color.b");
        transfer.Transfer(m_Color.a, "m_Color.a");
        transfer.Transfer(m_UseLightColor, "m_UseLightColor");
        transfer.Transfer(m_Rotate, "m_Rotate");
        transfer.Transfer(m_Zoom, "m_Zoom");
        transfer.Transfer(m_Fade, "m_Fade");
        transfer.Align();
    }
};
static_assert(sizeof(FlareElement) == 32, "flare elements are 32 bytes");

enum FlareTextureLayout
{
    // One large image (top half) and four small ones.
    kFlareLayoutLargeRestSmall = 0,
    // One large, two medium and eight small images.
    kFlareLayoutMixed = 1,
    // Layout n >= 2: a grid of (n - 1) x (n - 1) images.
    kFlareLayoutGrid1x1 = 2,
};

class Flare : public NamedObject
{
    REGISTER_DERIVED_CLASS(Flare, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Flare(MemLabelId label, ObjectCreationMode mode);
    ~Flare() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_FlareTexture, "m_FlareTexture");
        transfer.Transfer(m_TextureLayout, "m_TextureLayout");
        transfer.Transfer(m_Elements, "m_Elements");
        transfer.Transfer(m_UseFog, "m_UseFog");
        transfer.Align();
        if (transfer.IsReading())
            m_HalfTexelSize = Vector2f(-1.0f, -1.0f);
    }

    Texture* GetTexture() const { return m_FlareTexture; }
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    void SetElements(const std::vector<FlareElement>& elements) { m_Elements = elements; }

    // Half a texel of the texture (0 without one), computed on first use.
    Vector2f GetHalfTexelSize();

private:
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = kFlareLayoutLargeRestSmall;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;
    Vector2f m_HalfTexelSize{-1.0f, -1.0f};
};

// Texture rectangle of image `index` in a layout, shrunk by half a texel
// where the images touch.
struct FlareImageRect
{
    float uMin, uMax, vMin, vMax;
};
FlareImageRect GetFlareImageRect(int layout, int index, const Vector2f& halfTexel);
