#pragma once

// The base of every drawable UI element: colour, material, the two dirty
// flags, registration with the rebuild scheduler and with its canvas, the
// vertex list handed to the canvas renderer once per rebuild, the base hit
// test and the colour fades. Also the small interfaces through which sibling
// components change a graphic's material or vertices, filter hits or mask.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/EventSystems/ExecuteEvents.h"
#include "ScriptAPI/OrvexAction.h"
#include "ScriptAPI/TextGenerator.h"
#include "ScriptAPI/UI/CanvasUpdateRegistry.h"
#include "ScriptAPI/UI/CoroutineTween.h"

namespace OrvexEngine
{
namespace UI
{
#define ORVEX_UI_GRAPHIC_INTERFACE_TAG                                                                                 \
    struct Tag                                                                                                         \
    {                                                                                                                  \
        ORVEX_SCRIPT_VALUE(Tag)                                                                                        \
    };                                                                                                                 \
    static const ScriptRuntime::Class& StaticClass()                                                                   \
    {                                                                                                                  \
        return Tag::StaticClass();                                                                                     \
    }

using VertexList = ScriptRuntime::List<UIVertex>;

struct IMaterialModifier
{
    ORVEX_UI_GRAPHIC_INTERFACE_TAG
    virtual ~IMaterialModifier() = default;
    virtual Ref<Material> GetModifiedMaterial(Ref<Material> baseMaterial) = 0;
};

struct IVertexModifier
{
    ORVEX_UI_GRAPHIC_INTERFACE_TAG
    virtual ~IVertexModifier() = default;
    virtual void ModifyVertices(Ref<VertexList> verts) = 0;
};

struct IGraphicEnabledDisabled
{
    ORVEX_UI_GRAPHIC_INTERFACE_TAG
    virtual ~IGraphicEnabledDisabled() = default;
    virtual void OnSiblingGraphicEnabledDisabled() = 0;
};

struct ICanvasRaycastFilter
{
    ORVEX_UI_GRAPHIC_INTERFACE_TAG
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera) = 0;
};

struct IMask
{
    ORVEX_UI_GRAPHIC_INTERFACE_TAG
    virtual ~IMask() = default;
    virtual bool MaskEnabled() = 0;
};

struct IMaskable
{
    ORVEX_UI_GRAPHIC_INTERFACE_TAG
    virtual ~IMaskable() = default;
    virtual void ParentMaskStateChanged() = 0;
};
#undef ORVEX_UI_GRAPHIC_INTERFACE_TAG

// Raises a list's capacity to at least n without changing its items.
void EnsureCapacity(VertexList& list, int32_t n);
int32_t CapacityOf(const VertexList& list);

class Graphic : public EventSystems::UIBehaviour, public ICanvasElement
{
    ORVEX_SCRIPT_OBJECT(Graphic, EventSystems::UIBehaviour)
public:
    using DirtyCallback = Events::OrvexAction<>;

    // The fade runner is bound here: a graphic loaded from data never runs its script constructor.
    Graphic() { m_ColorTweenRunner.Init(this); }
    void ScriptConstructor();

    Color get_color() const { return m_Color; }
    void set_color(Color value);
    Ref<RectTransform> get_rectTransform();
    Ref<Canvas> get_canvas();
    Ref<CanvasRenderer> get_canvasRenderer();
    int32_t get_depth();
    static Ref<Material> get_defaultGraphicMaterial();
    virtual Ref<Material> get_defaultMaterial() { return get_defaultGraphicMaterial(); }
    virtual Ref<Material> get_material();
    virtual void set_material(Ref<Material> value);
    virtual Ref<Material> get_materialForRendering();
    virtual Ref<Texture> get_mainTexture();
    static Ref<Texture2D> WhiteTexture();

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    void Rebuild(CanvasUpdate update) override;
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    virtual void OnFillVBO(Ref<VertexList> vbo);
    virtual void SetNativeSize() {}
    virtual bool Raycast(Vector2 sp, Ref<Camera> eventCamera);
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() const override { return Component::get_transform(); }

    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);

    void RegisterDirtyLayoutCallback(Ref<DirtyCallback> action) { m_OnDirtyLayoutCallback.push_back(action); }
    void UnregisterDirtyLayoutCallback(const Ref<DirtyCallback>& action) { Remove(m_OnDirtyLayoutCallback, action); }
    void RegisterDirtyVerticesCallback(Ref<DirtyCallback> action) { m_OnDirtyVertsCallback.push_back(action); }
    void UnregisterDirtyVerticesCallback(const Ref<DirtyCallback>& action) { Remove(m_OnDirtyVertsCallback, action); }
    void RegisterDirtyMaterialCallback(Ref<DirtyCallback> action) { m_OnDirtyMaterialCallback.push_back(action); }
    void UnregisterDirtyMaterialCallback(const Ref<DirtyCallback>& action)
    {
        Remove(m_OnDirtyMaterialCallback, action);
    }

    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
    }
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    static Color CreateColorFromAlpha(float alpha) { return Color(0.0f, 0.0f, 0.0f, alpha); }
    CoroutineTween::TweenRunner<CoroutineTween::ColorTween>& colorTweenRunner() { return m_ColorTweenRunner; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override { SetAllDirty(); }
    void OnCanvasHierarchyChanged() override;

    // Whether the flags are set (read by tests and the input field).
    bool verticesDirty() const { return m_VertsDirty; }
    bool materialDirty() const { return m_MaterialDirty; }

    Ref<Material> m_Material;
    Color m_Color;
    Ref<RectTransform> m_RectTransform;
    Ref<CanvasRenderer> m_CanvasRender;
    Ref<Canvas> m_Canvas;
    bool m_VertsDirty = false;
    bool m_MaterialDirty = false;

protected:
    // The quad every vertex starts from, in this graphic's colour.
    UIVertex ColoredVertex() const;
    // Every component of this game object implementing I, in component order.
    template <class I, class Action>
    void ForEachSibling(Action action);

private:
    static void Remove(std::vector<Ref<DirtyCallback>>& list, const Ref<DirtyCallback>& action);
    static void InvokeAll(const std::vector<Ref<DirtyCallback>>& list);
    void CacheCanvas();
    void SendGraphicEnabledDisabled();

    std::vector<Ref<DirtyCallback>> m_OnDirtyLayoutCallback;
    std::vector<Ref<DirtyCallback>> m_OnDirtyVertsCallback;
    std::vector<Ref<DirtyCallback>> m_OnDirtyMaterialCallback;
    CoroutineTween::TweenRunner<CoroutineTween::ColorTween> m_ColorTweenRunner;
};

// The enabled graphics each canvas draws.
class GraphicRegistry
{
public:
    static GraphicRegistry& instance();
    static void RegisterGraphicForCanvas(const Ref<Canvas>& c, Graphic* graphic);
    static void UnregisterGraphicForCanvas(const Ref<Canvas>& c, Graphic* graphic);
    static const std::vector<Graphic*>& GetGraphicsForCanvas(const Ref<Canvas>& canvas);

private:
    // Keyed by the canvas's instance id: a destroyed canvas never matches a new one.
    std::unordered_map<int32_t, Collections::IndexedSet<Graphic*>> m_Graphics;
    // Each listed graphic is held once per set it is in, so no set keeps a freed one.
    std::unordered_map<Graphic*, std::pair<Ref<Graphic>, int32_t>> m_Held;
    static inline const std::vector<Graphic*> s_EmptyList;
};

// Every component of the transform's game object, in a pooled list the
// caller gives back with ReleaseComponents.
Ref<ScriptRuntime::List<Ref<Component>>> TakeComponents(const Ref<Transform>& transform);
void ReleaseComponents(Ref<ScriptRuntime::List<Ref<Component>>> list);

template <class I, class Action>
void Graphic::ForEachSibling(Action action)
{
    Ref<ScriptRuntime::List<Ref<Component>>> list = TakeComponents(get_transform());
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        Component* component = (*list)[i].Get();
        if (component == nullptr || !EventSystems::IsAlive((*list)[i]))
            continue;
        if (I* item = EventSystems::Detail::AsHandler<I>(*component))
            action(*item);
    }
    ReleaseComponents(list);
}
} // namespace UI
} // namespace OrvexEngine
