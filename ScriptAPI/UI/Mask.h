/*
 * Declares a component that swaps its graphic's material for a private copy, and effects that
 * dirty their graphic when a setting changes. Both kinds look up the graphic on their own game
 * object and cache it. Shadow supplies the copying step that Outline repeats four times, while
 * PositionAsUV1 adds no vertices.
 */
#pragma once

// A mask turns its game object's graphic into a clipping shape for the
// graphics below it; vertex effects rewrite the vertex list of the graphic
// beside them after it was built (drop shadows, outlines, positions as UV1).

#include "ScriptAPI/UI/Graphic.h"

namespace OrvexEngine
{
namespace UI
{
class Mask : public EventSystems::UIBehaviour,
             public IGraphicEnabledDisabled,
             public IMask,
             public ICanvasRaycastFilter,
             public IMaterialModifier
{
    ORVEX_SCRIPT_OBJECT(Mask, EventSystems::UIBehaviour)
public:
    void ScriptConstructor();

    Ref<Graphic> get_graphic();
    Ref<RectTransform> get_rectTransform();
    bool get_showMaskGraphic() const { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    bool MaskEnabled() override;
    // The mask's effect depends on a live graphic beside it, so a change there is passed on like a
    // change of the mask.
    void OnSiblingGraphicEnabledDisabled() override { NotifyMaskStateChanged(); }
    bool IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera) override;
    Ref<Material> GetModifiedMaterial(Ref<Material> baseMaterial) override;
    void NotifyMaskStateChanged();
    void ClearCachedMaterial();

    void OnEnable() override;
    void OnDisable() override;

    bool m_ShowMaskGraphic = true;
    // Owned by this mask; replaced by GetModifiedMaterial and destroyed on disable.
    Ref<Material> m_RenderMaterial;
    Ref<Graphic> m_Graphic;
    Ref<RectTransform> m_RectTransform;
};

class BaseVertexEffect : public EventSystems::UIBehaviour, public IVertexModifier
{
    ORVEX_SCRIPT_OBJECT(BaseVertexEffect, EventSystems::UIBehaviour)
public:
    Ref<Graphic> get_graphic();
    void OnEnable() override;
    void OnDisable() override;

    Ref<Graphic> m_Graphic;

protected:
    void SetGraphicVerticesDirty();
};

class Shadow : public BaseVertexEffect
{
    ORVEX_SCRIPT_OBJECT(Shadow, BaseVertexEffect)
public:
    void ScriptConstructor();

    Color get_effectColor() const { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() const { return m_EffectDistance; }
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);
    void ModifyVertices(Ref<VertexList> verts) override;
    // Works on start up to, but not including, end. Those slots become the shadow, and their
    // originals move to the back of the list.
    void ApplyShadow(VertexList& verts, Color32 color, int32_t start, int32_t end, float x, float y);

    Color m_EffectColor{0.0f, 0.0f, 0.0f, 0.5f};
    // Y points up, so the default falls one unit right and one unit down.
    Vector2 m_EffectDistance{1.0f, -1.0f};
    bool m_UseGraphicAlpha = true;
};

class Outline : public Shadow
{
    ORVEX_SCRIPT_OBJECT(Outline, Shadow)
public:
    void ModifyVertices(Ref<VertexList> verts) override;
};

class PositionAsUV1 : public BaseVertexEffect
{
    ORVEX_SCRIPT_OBJECT(PositionAsUV1, BaseVertexEffect)
public:
    void ModifyVertices(Ref<VertexList> verts) override;
};
} // namespace UI
} // namespace OrvexEngine
