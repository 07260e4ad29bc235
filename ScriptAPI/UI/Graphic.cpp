/*
 * Turns changes to a graphic into deferred rebuild work. Setters and engine callbacks raise dirty
 * flags and register the graphic with CanvasUpdateRegistry; Rebuild later acts on those flags in
 * the PreRender step, filling a pooled vertex list, letting sibling components alter it and the
 * material, and passing both to the canvas renderer. Enabling, disabling and reparenting keep
 * GraphicRegistry in step with the canvas the graphic belongs to, which depends on m_Canvas being
 * refreshed at the right moment. Colour fades run beside this path and write to the renderer, not
 * to m_Color. The last part describes the types to the script runtime.
 */
#include "ScriptAPI/UI/Graphic.h"

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/UI/Layout.h"
#include "ScriptAPI/UI/ListPool.h"
#include "ScriptAPI/UI/ObjectPool.h"
#include "ScriptAPI/UI/SetPropertyUtility.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;

namespace CoroutineTween
{
void ColorTween::TweenValue(float floatPercentage)
{
    if (!ValidTarget())
        return;
    // All four channels are blended first, then the ones the mode excludes are put back to the
    // start colour. In Alpha mode, from (1, 0.5, 0, 1) to (0, 0, 0, 0) at 0.5, the blend is (0.5,
    // 0.25, 0, 0.5) and the result is (1, 0.5, 0, 0.5).
    Color color = Color::Lerp(m_StartColor, m_TargetColor, floatPercentage);
    if (m_TweenMode == ColorTweenMode::Alpha)
    {
        color.r = m_StartColor.r;
        color.g = m_StartColor.g;
        color.b = m_StartColor.b;
    }
    else if (m_TweenMode == ColorTweenMode::RGB)
        color.a = m_StartColor.a;
    m_Target->Invoke(color);
}

void ColorTween::AddOnChangedCallback(Ref<Events::OrvexAction<Color>> callback)
{
    // The event is created with the first listener, so a tween nobody listens to carries none.
    if (!m_Target)
        m_Target = Events::NewEvent<ColorTweenCallback>();
    m_Target->AddListener(std::move(callback));
}

float TweenFrameTime(bool ignoreTimeScale)
{
    return ignoreTimeScale ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
}

void LogTweenWithoutHost()
{
    Debug::LogWarning(SR::String::FromUtf8("A tween has no behaviour to run on; it was not started."));
}

bool TweenHostAlive(MonoBehaviour* host)
{
    // The null test comes first; the cast to the engine's Object lets IsAlive also detect a host
    // that was destroyed while still referenced.
    return host != nullptr && IsAlive(static_cast<const OrvexEngine::Object*>(host));
}

bool TweenHostActive(MonoBehaviour* host)
{
    // The host is dereferenced without a test, so callers must have established that it is alive,
    // for instance through TweenHostAlive.
    Ref<GameObject> go = host->get_gameObject();
    return go && go->get_activeInHierarchy();
}
} // namespace CoroutineTween

void EnsureCapacity(VertexList& list, int32_t n)
{
    // The array only ever grows. A list with capacity 4 and 3 items asked for 300 gets a new array
    // of exactly 300 slots, its 3 items are copied and _size stays 3; a list that already has 300
    // keeps its array.
    if (CapacityOf(list) >= n)
        return;
    SR::ArrayRef<UIVertex> grown = SR::ArrayRef<UIVertex>::New(static_cast<size_t>(n));
    for (int32_t i = 0; i < list._size; ++i)
        grown[static_cast<size_t>(i)] = list._items[static_cast<size_t>(i)];
    list._items = std::move(grown);
}

int32_t CapacityOf(const VertexList& list)
{
    // A list may have no backing array yet, which counts as capacity 0.
    return list._items ? static_cast<int32_t>(list._items.Length()) : 0;
}

Ref<SR::List<Ref<Component>>> TakeComponents(const Ref<Transform>& transform)
{
    return LayoutRebuilder::TakePooledComponents(transform);
}

void ReleaseComponents(Ref<SR::List<Ref<Component>>> list)
{
    ComponentListPool::Release(std::move(list));
}

namespace
{
Ref<Material> s_DefaultUI;
Ref<Texture2D> s_WhiteTexture;

ObjectPool<Ref<VertexList>>& VboPool()
{
    // Lists live for the run; each handed out holds room for 300 vertices.
    static auto* pool = new ObjectPool<Ref<VertexList>>([] { return SR::New<VertexList>(); },
                                                        [](Ref<VertexList>& list) { EnsureCapacity(*list, 300); },
                                                        [](Ref<VertexList>& list) { list->Clear(); });
    return *pool;
}
} // namespace

// Only the colour is new here, as the C++ constructor has already bound the fade runner. Opaque
// white is the neutral tint.
void Graphic::ScriptConstructor()
{
    m_Color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorTweenRunner.Init(this);
}

void Graphic::set_color(Color value)
{
    // SetColor reports whether the value really changed, so assigning the same colour again does
    // not cause a rebuild.
    if (SetPropertyUtility::SetColor(m_Color, value))
        SetVerticesDirty();
}

Ref<RectTransform> Graphic::get_rectTransform()
{
    if (!m_RectTransform)
        m_RectTransform = SR::As<RectTransform>(get_transform());
    return m_RectTransform;
}

Ref<Canvas> Graphic::get_canvas()
{
    // The cached canvas can be destroyed while this graphic lives on, so it is checked for being
    // alive, not just for being set, and looked up again when it is not.
    if (!IsAlive(m_Canvas))
        CacheCanvas();
    return m_Canvas;
}

Ref<CanvasRenderer> Graphic::get_canvasRenderer()
{
    if (!IsAlive(m_CanvasRender))
        m_CanvasRender = GetComponent<CanvasRenderer>();
    return m_CanvasRender;
}

int32_t Graphic::get_depth()
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    // Without a live renderer the depth is -1.
    return IsAlive(renderer) ? renderer->get_absoluteDepth() : -1;
}

Ref<Material> Graphic::get_defaultGraphicMaterial()
{
    // One default material is shared by all graphics and fetched again if the cached one has been
    // destroyed.
    if (!IsAlive(s_DefaultUI))
        s_DefaultUI = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultUI;
}

Ref<Material> Graphic::get_material()
{
    return IsAlive(m_Material) ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(Ref<Material> value)
{
    // With a live current material, equality decides. Without one, a null or destroyed value
    // changes nothing, since get_material would return the default before and after; only a live
    // value goes on to mark the material dirty.
    if (IsAlive(m_Material) ? m_Material->Equals(value) : !IsAlive(value))
        return;
    m_Material = std::move(value);
    SetMaterialDirty();
}

Ref<Material> Graphic::get_materialForRendering()
{
    Ref<Material> current = get_material();
    // Modifiers form a chain in component order, each receiving the result of the one before it.
    // Reordering the components can therefore change the final material.
    ForEachSibling<IMaterialModifier>([&](IMaterialModifier& modifier)
                                      { current = modifier.GetModifiedMaterial(current); });
    return current;
}

Ref<Texture2D> Graphic::WhiteTexture()
{
    if (!IsAlive(s_WhiteTexture))
        s_WhiteTexture = Texture2D::get_whiteTexture();
    return s_WhiteTexture;
}

Ref<Texture> Graphic::get_mainTexture()
{
    return WhiteTexture();
}

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    // An inactive graphic ignores dirty requests. Nothing is lost, because OnEnable marks
    // everything dirty.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    InvokeAll(m_OnDirtyLayoutCallback);
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    // The flag is what Rebuild checks, so registering without it would schedule a rebuild that
    // does nothing. Callbacks run last and see the graphic already marked.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this, Ref<SR::Object>(this));
    InvokeAll(m_OnDirtyVertsCallback);
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this, Ref<SR::Object>(this));
    InvokeAll(m_OnDirtyMaterialCallback);
}

void Graphic::Rebuild(CanvasUpdate update)
{
    // The scheduler calls this for several stages, but geometry and material are produced in
    // PreRender alone.
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        // The flag is cleared after the update, so a request made for the same part during
        // UpdateGeometry is absorbed by this rebuild.
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

// Works on a borrowed list that goes back to the pool, and is cleared there, at the end. Overrides
// of OnFillVBO and vertex modifiers must not keep a reference to it.
void Graphic::UpdateGeometry()
{
    ObjectPool<Ref<VertexList>>& pool = VboPool();
    Ref<VertexList> list = pool.Get();
    Ref<RectTransform> rect = get_rectTransform();
    if (IsAlive(rect))
    {
        const Rect r = rect->get_rect();
        // A negative width or height skips the fill, but the list still goes to the modifiers and
        // the renderer, so the earlier geometry is replaced instead of staying on screen. A size
        // of exactly 0 is still filled.
        if (r.get_width() >= 0.0f && r.get_height() >= 0.0f)
            OnFillVBO(list);
    }
    ForEachSibling<IVertexModifier>([&](IVertexModifier& modifier) { modifier.ModifyVertices(list); });
    get_canvasRenderer()->SetVertices(list);
    pool.Release(list);
}

void Graphic::UpdateMaterial()
{
    if (IsActive())
        get_canvasRenderer()->SetMaterial(get_materialForRendering(), get_mainTexture());
}

UIVertex Graphic::ColoredVertex() const
{
    // Starts from the shared template vertex and copies it, so the template stays unchanged.
    // Color32 stores the colour in 8 bits per channel.
    UIVertex vertex = UIVertex::simpleVert;
    vertex.color = Color32(m_Color);
    return vertex;
}

void Graphic::OnFillVBO(Ref<VertexList> vbo)
{
    const Rect r = GetPixelAdjustedRect();
    const float x0 = r.get_x(), y0 = r.get_y(), x1 = r.get_x() + r.get_width(), y1 = r.get_y() + r.get_height();
    UIVertex vertex = ColoredVertex();
    // Each row is x, y, u, v, going round the rect from its minimum corner. With x -50, y -20,
    // width 100 and height 40 the positions are (-50, -20), (-50, 20), (50, 20), (50, -20). The
    // four vertices make one quad, so their order matters.
    const float corners[4][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    for (const auto& c : corners)
    {
        vertex.position = Vector3(c[0], c[1], 0.0f);
        vertex.uv0 = Vector2(c[2], c[3]);
        vbo->Add(vertex);
    }
}

Rect Graphic::GetPixelAdjustedRect()
{
    Ref<Canvas> c = get_canvas();
    // Snapping needs a live canvas with pixelPerfect set; otherwise the plain rect is used,
    // including when there is no canvas at all.
    if (IsAlive(c) && c->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustRect(get_rectTransform(), c);
    return get_rectTransform()->get_rect();
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Ref<Canvas> c = get_canvas();
    if (IsAlive(c) && c->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustPoint(point, get_transform(), c);
    return point;
}

// Walks from this transform up to the root and asks every live filter on the way; the first
// refusal ends the walk. With no filters, any point is accepted. The graphic's own rect is not
// tested here.
bool Graphic::Raycast(Vector2 sp, Ref<Camera> eventCamera)
{
    bool ignoreParentGroups = false;
    for (Ref<Transform> t = get_transform(); IsAlive(t); t = t->get_parent())
    {
        Ref<SR::List<Ref<Component>>> list = TakeComponents(t);
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            Ref<Component> component = (*list)[i];
            if (!IsAlive(component))
                continue;
            bool valid = true;
            // The engine's canvas group filters hits by its blocking flag; it
            // is a native class, so it is asked directly.
            if (Ref<CanvasGroup> group = SR::As<CanvasGroup>(component))
            {
                // Once a group that ignores its parents has been met, later groups are skipped,
                // including those on ancestors. Other filters are still asked, so a mask higher up
                // can reject the point even then.
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
                valid = group->IsRaycastLocationValid(sp, eventCamera);
            }
            else if (ICanvasRaycastFilter* filter = EventSystems::Detail::AsHandler<ICanvasRaycastFilter>(*component))
                valid = filter->IsRaycastLocationValid(sp, eventCamera);
            else
                continue;
            if (!valid)
            {
                // The pooled list has to go back on this early exit too, not only after the loop.
                ReleaseComponents(list);
                return false;
            }
        }
        ReleaseComponents(list);
    }
    return true;
}

// Fades the colour held by the renderer, starting from what it shows now. m_Color is not changed,
// so get_color keeps returning the value it had.
void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!IsAlive(renderer) || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    if (current == targetColor)
        return;
    CoroutineTween::ColorTween tween;
    tween.m_StartColor = current;
    tween.m_TargetColor = targetColor;
    tween.m_Duration = duration;
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    // The early return has ruled out both switches being off, so the last case can only mean alpha
    // alone.
    tween.m_TweenMode = useRGB && useAlpha ? CoroutineTween::ColorTweenMode::All
                        : useRGB           ? CoroutineTween::ColorTweenMode::RGB
                                           : CoroutineTween::ColorTweenMode::Alpha;
    // The lookup by name and argument count is done once and kept for all later fades. The
    // callback is bound to the renderer, so each tween step calls its SetColor directly.
    static const SR::Method* setColor = CanvasRenderer::StaticClass().FindMethod("SetColor", 1);
    tween.AddOnChangedCallback(Events::OrvexAction<Color>::Create(Ref<SR::Object>(renderer.Get()), *setColor));
    m_ColorTweenRunner.StartTween(tween);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    // The target colour is black, but useRGB is false, so the tween keeps the current red, green
    // and blue and only the alpha moves.
    CrossFadeColor(CreateColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::CacheCanvas()
{
    Ref<CanvasList> list = CanvasListPool::Get();
    // The search begins at this object and goes upwards, so the first entry is taken as the
    // nearest canvas. When none is found, m_Canvas keeps its earlier value.
    get_gameObject()->GetComponentsInParent<Canvas>(false, list);
    if (list->Count() > 0)
        m_Canvas = (*list)[0];
    CanvasListPool::Release(list);
}

void Graphic::SendGraphicEnabledDisabled()
{
    ForEachSibling<IGraphicEnabledDisabled>([](IGraphicEnabledDisabled& item)
                                            { item.OnSiblingGraphicEnabledDisabled(); });
}

void Graphic::OnEnable()
{
    // The canvas is looked up before registering, since the parents may have changed while the
    // graphic was disabled. Siblings are told last, when registration and dirty flags are in
    // place.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    WhiteTexture();
    SetAllDirty();
    SendGraphicEnabledDisabled();
}

void Graphic::OnDisable()
{
    // Uses the cached canvas, the one the graphic was registered under; looking up a new one first
    // could leave it in the old set.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (IsAlive(renderer))
        renderer->Clear();
    // The rebuilder is called directly because SetLayoutDirty returns early for an inactive
    // graphic, and the surrounding layout still has to close the gap.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    SendGraphicEnabledDisabled();
}

void Graphic::OnRectTransformDimensionsChange()
{
    Ref<GameObject> go = get_gameObject();
    if (!go || !go->get_activeInHierarchy())
        return;
    SetVerticesDirty();
    // During a layout rebuild the size change is itself a result of layout, so asking for another
    // pass would be redundant. The vertices still depend on the new size and are always marked.
    if (!CanvasUpdateRegistry::IsRebuildingLayout())
        SetLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    // This must happen before the move, while the cached canvas is still the old one. Marking the
    // layout here reaches the old parent; the new one is marked from OnTransformParentChanged.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    if (!IsActive())
        return;
    // The old canvas is kept aside because CacheCanvas overwrites the only record of where the
    // graphic is registered. If the nearest canvas is unchanged, the registry is left alone.
    Ref<Canvas> previous = m_Canvas;
    CacheCanvas();
    if (previous.Get() != m_Canvas.Get())
    {
        GraphicRegistry::UnregisterGraphicForCanvas(previous, this);
        GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    }
}

void Graphic::Remove(std::vector<Ref<DirtyCallback>>& list, const Ref<DirtyCallback>& action)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        const DirtyCallback* held = it->Get();
        // Two separate callback objects count as equal when target and method agree, so a caller
        // can unregister with a newly made one. Only the first match goes: a callback registered
        // twice must be removed twice.
        if (held == action.Get() ||
            (held != nullptr && action && held->get_Target().Get() == action->get_Target().Get() &&
             held->get_Method() == action->get_Method()))
        {
            list.erase(it);
            return;
        }
    }
}

void Graphic::InvokeAll(const std::vector<Ref<DirtyCallback>>& list)
{
    // A callback may register or unregister others while it runs.
    std::vector<Ref<DirtyCallback>> calls = list;
    for (const Ref<DirtyCallback>& call : calls)
        if (call)
            call->Invoke();
}

GraphicRegistry& GraphicRegistry::instance()
{
    static auto* registry = new GraphicRegistry();
    return *registry;
}

void GraphicRegistry::RegisterGraphicForCanvas(const Ref<Canvas>& c, Graphic* graphic)
{
    if (!IsAlive(c))
        return;
    GraphicRegistry& registry = instance();
    Collections::IndexedSet<Graphic*>& set = registry.m_Graphics[c->GetInstanceID()];
    // A repeated registration for the same canvas must stop here, or the hold count would rise
    // above the number of sets and the graphic would never be let go.
    if (set.Contains(graphic))
        return;
    set.Add(graphic);
    // The count is the number of sets holding the graphic. Registered under two canvases it is 2;
    // leaving one makes it 1, and leaving the other makes it 0 and drops the reference.
    auto& held = registry.m_Held[graphic];
    held.first = Ref<Graphic>(graphic);
    ++held.second;
}

void GraphicRegistry::UnregisterGraphicForCanvas(const Ref<Canvas>& c, Graphic* graphic)
{
    // A canvas destroyed meanwhile is still looked up by its id, so its set lets the graphic go.
    if (!c)
        return;
    GraphicRegistry& registry = instance();
    auto found = registry.m_Graphics.find(c->GetInstanceID());
    // Only a real removal may lower the count, so unregistering twice, or from a canvas the
    // graphic was not under, has no effect.
    if (found == registry.m_Graphics.end() || !found->second.Remove(graphic))
        return;
    auto held = registry.m_Held.find(graphic);
    if (held != registry.m_Held.end() && --held->second.second == 0)
        registry.m_Held.erase(held);
}

const std::vector<Graphic*>& GraphicRegistry::GetGraphicsForCanvas(const Ref<Canvas>& canvas)
{
    if (!IsAlive(canvas))
        return s_EmptyList;
    // Uses find and not the index operator, so asking about a canvas without graphics adds no
    // entry. The result is a reference: a caller that enables or disables graphics while walking
    // it should take a copy first.
    auto found = instance().m_Graphics.find(canvas->GetInstanceID());
    return found == instance().m_Graphics.end() ? s_EmptyList : found->second.List();
}
} // namespace UI
} // namespace OrvexEngine

namespace UIG = OrvexEngine::UI;
namespace UITween = OrvexEngine::UI::CoroutineTween;

// Describes one interface to the script runtime, with the macro argument turned into its script
// name. The nested Tag stands in for the interface, whose StaticClass returns the Tag's class.
#define ORVEX_UI_GRAPHIC_INTERFACE(Iface)                                                                              \
    ORVEX_SCRIPT_CLASS(UIG::Iface::Tag, "OrvexEngine.dll", "OrvexEngine.UI", #Iface)                                   \
    {                                                                                                                  \
        c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);                      \
    }
ORVEX_UI_GRAPHIC_INTERFACE(IMaterialModifier)
ORVEX_UI_GRAPHIC_INTERFACE(IVertexModifier)
ORVEX_UI_GRAPHIC_INTERFACE(IGraphicEnabledDisabled)
ORVEX_UI_GRAPHIC_INTERFACE(ICanvasRaycastFilter)
ORVEX_UI_GRAPHIC_INTERFACE(IMask)
ORVEX_UI_GRAPHIC_INTERFACE(IMaskable)
#undef ORVEX_UI_GRAPHIC_INTERFACE

ORVEX_SCRIPT_CLASS(UITween::ITweenValue::Tag, "OrvexEngine.dll", "OrvexEngine.UI.CoroutineTween", "ITweenValue")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
}

ORVEX_SCRIPT_CLASS(UITween::ColorTweenCallback, "OrvexEngine.dll", "OrvexEngine.UI.CoroutineTween",
                   "ColorTween/ColorTweenCallback")
{
}

ORVEX_SCRIPT_CLASS(UIG::Graphic, "OrvexEngine.dll", "OrvexEngine.UI", "Graphic")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Implements<UIG::ICanvasElement>();
    // Material and colour carry SerializeField, as they are the graphic's settings. The remaining
    // fields are caches and flags that are worked out again at run time and are registered without
    // it.
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Material", &UIG::Graphic::m_Material, SR::FieldAttr::Private, stored);
    c.Field("m_Color", &UIG::Graphic::m_Color, SR::FieldAttr::Private, stored);
    c.Field("m_RectTransform", &UIG::Graphic::m_RectTransform, SR::FieldAttr::Private);
    c.Field("m_CanvasRender", &UIG::Graphic::m_CanvasRender, SR::FieldAttr::Private);
    c.Field("m_Canvas", &UIG::Graphic::m_Canvas, SR::FieldAttr::Private);
    c.Field("m_VertsDirty", &UIG::Graphic::m_VertsDirty, SR::FieldAttr::Private);
    c.Field("m_MaterialDirty", &UIG::Graphic::m_MaterialDirty, SR::FieldAttr::Private);
    c.Constructor(&UIG::Graphic::ScriptConstructor);
    // Methods that derived graphics may override are given this attribute, matching the virtual
    // methods of the C++ class; the others are registered without it.
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UIG::Graphic::get_color>("get_color");
    c.Method<&UIG::Graphic::set_color>("set_color");
    c.Method<&UIG::Graphic::get_rectTransform>("get_rectTransform");
    c.Method<&UIG::Graphic::get_canvas>("get_canvas");
    c.Method<&UIG::Graphic::get_canvasRenderer>("get_canvasRenderer");
    c.Method<&UIG::Graphic::get_depth>("get_depth");
    c.Method<&UIG::Graphic::get_defaultGraphicMaterial>("get_defaultGraphicMaterial");
    c.Method<&UIG::Graphic::SetAllDirty>("SetAllDirty", kVirtual);
    c.Method<&UIG::Graphic::SetLayoutDirty>("SetLayoutDirty", kVirtual);
    c.Method<&UIG::Graphic::SetVerticesDirty>("SetVerticesDirty", kVirtual);
    c.Method<&UIG::Graphic::SetMaterialDirty>("SetMaterialDirty", kVirtual);
    c.Method<&UIG::Graphic::get_defaultMaterial>("get_defaultMaterial", kVirtual);
    c.Method<&UIG::Graphic::get_material>("get_material", kVirtual);
    c.Method<&UIG::Graphic::set_material>("set_material", kVirtual);
    c.Method<&UIG::Graphic::get_materialForRendering>("get_materialForRendering", kVirtual);
    c.Method<&UIG::Graphic::get_mainTexture>("get_mainTexture", kVirtual);
    c.Method<&UIG::Graphic::Rebuild>("Rebuild", kVirtual);
    c.Method<&UIG::Graphic::UpdateGeometry>("UpdateGeometry", kVirtual);
    c.Method<&UIG::Graphic::UpdateMaterial>("UpdateMaterial", kVirtual);
    c.Method<&UIG::Graphic::SetNativeSize>("SetNativeSize", kVirtual);
    c.Method<&UIG::Graphic::Raycast>("Raycast", kVirtual);
    c.Method<&UIG::Graphic::GetPixelAdjustedRect>("GetPixelAdjustedRect");
    c.Method<&UIG::Graphic::PixelAdjustPoint>("PixelAdjustPoint");
    c.Method<&UIG::Graphic::CrossFadeAlpha>("CrossFadeAlpha");
    c.Method<&UIG::Graphic::CreateColorFromAlpha>("CreateColorFromAlpha");
}
