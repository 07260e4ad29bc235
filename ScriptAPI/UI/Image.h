/*
 * Declares the script-visible image graphic and the enums that choose how its sprite becomes
 * quads. Its state is one sprite, an override sprite and a handful of drawing settings, read
 * through small getters and changed through setters. OnFillVBO is the entry point for producing
 * vertices, with one private Generate method for each Type and two AddQuad overloads for adding
 * the quads. The layout side needs no separate calculation pass, since both CalculateLayoutInput
 * methods are empty.
 */
#pragma once

// A sprite on a canvas, drawn whole (simple), nine-sliced by its border,
// tiled, or partly filled as a bar or a radial wedge. Reports its preferred
// size to the layout and may refuse hits on transparent pixels.

#include <cstdint>

#include "ScriptAPI/Sprite.h"
#include "ScriptAPI/UI/Layout.h"
#include "ScriptAPI/UI/MaskableGraphic.h"

namespace OrvexEngine
{
namespace UI
{
class Image : public MaskableGraphic, public ILayoutElement, public ICanvasRaycastFilter
{
    ORVEX_SCRIPT_OBJECT(Image, MaskableGraphic)
public:
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    enum class OriginHorizontal : int32_t
    {
        Left = 0,
        Right = 1,
    };
    enum class OriginVertical : int32_t
    {
        Bottom = 0,
        Top = 1,
    };
    enum class Origin90 : int32_t
    {
        BottomLeft = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomRight = 3,
    };
    // Origin180 and Origin360 number the same four edges in a different order: 1 is Left here but
    // Right in Origin360. A stored origin therefore changes meaning when the fill method changes.
    enum class Origin180 : int32_t
    {
        Bottom = 0,
        Left = 1,
        Top = 2,
        Right = 3,
    };
    enum class Origin360 : int32_t
    {
        Bottom = 0,
        Right = 1,
        Top = 2,
        Left = 3,
    };

    void ScriptConstructor();

    Ref<Sprite> get_sprite() const { return m_Sprite; }
    void set_sprite(Ref<Sprite> value);
    Ref<Sprite> get_overrideSprite() const;
    void set_overrideSprite(Ref<Sprite> value);
    Type get_type() const { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() const { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() const { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() const { return m_FillMethod; }
    void set_fillMethod(FillMethod value);
    float get_fillAmount() const { return m_FillAmount; }
    void set_fillAmount(float value);
    bool get_fillClockwise() const { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() const { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_eventAlphaThreshold() const { return m_EventAlphaThreshold; }
    // Stores the value and nothing more; this inline setter marks nothing for redraw.
    void set_eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }

    Ref<Texture> get_mainTexture() override;
    bool get_hasBorder() const;
    float get_pixelsPerUnit();
    void SetNativeSize() override;
    void OnFillVBO(Ref<VertexList> vbo) override;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }
    bool IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera) override;

    // Cuts one quad's corners and UVs for a wedge pivoting at `corner`; false
    // leaves the quad out.
    static bool RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner);
    static void RadialCut(Vector2* xy, float cos, float sin, bool invert, int32_t corner);

    Ref<Sprite> m_Sprite;
    Ref<Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    // With the defaults, switching m_Type to Filled alone describes a full clockwise sweep:
    // Radial360, amount 1 and origin 0, which is Bottom in Origin360.
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    // Kept as a plain int32_t because the number has no meaning without m_FillMethod: 1 is Right
    // in OriginHorizontal, Top in OriginVertical and TopLeft in Origin90.
    int32_t m_FillOrigin = 0;
    float m_EventAlphaThreshold = 1.0f;

private:
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    static Vector4 GetAdjustedBorders(Vector4 border, Rect rect);
    void AddQuad(VertexList& vbo, Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax) const;
    // Takes the corners as arrays, so it can carry a quad that RadialCut has bent; the overload
    // above takes two opposite corners and so describes an upright rectangle.
    void AddQuad(VertexList& vbo, const Vector2* xy, const Vector2* uv) const;
    void GenerateSimpleSprite(VertexList& vbo, bool preserveAspect);
    void GenerateSlicedSprite(VertexList& vbo);
    void GenerateTiledSprite(VertexList& vbo);
    void GenerateFilledSprite(VertexList& vbo, bool preserveAspect);
    Vector2 MapCoordinate(Vector2 local, Rect rect);
};
} // namespace UI
} // namespace OrvexEngine

// The registrations stand outside the namespaces, so they spell the C++ names in full; the slash
// in the script name places Type inside Image.
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Image::Type, "OrvexEngine.dll", "OrvexEngine.UI", "Image/Type")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Image::FillMethod, "OrvexEngine.dll", "OrvexEngine.UI", "Image/FillMethod")
