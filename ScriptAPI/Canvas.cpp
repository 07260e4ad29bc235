/*
 * Gives scripts the UI classes: rect transforms, canvases, canvas groups, canvas renderers and the
 * screen point helpers. Most public members call through an InternalCallSlot to a function in the
 * anonymous namespace, which finds the native object and converts the values. Layout work such as
 * SetInsetAndSizeFromParentEdge and FlipLayoutOnAxis is instead built on the public properties.
 * Two delegate classes keep lists of targets tagged with ids; static events hold them, the add and
 * remove methods replace them, and the Send methods run them. CANVAS_CALL and CANVAS_SLOT have to
 * agree on each name.
 */
#include "ScriptAPI/Canvas.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "ScriptAPI/Debug.h"

namespace SR = ScriptRuntime;

// Stops the build when the two sizes drift apart. The order of the fields is not part of the test,
// nor is it in the colour check below.
static_assert(sizeof(OrvexEngine::Rect) == sizeof(Rectf), "script and native rectangles share a layout");
static_assert(sizeof(OrvexEngine::Color) == sizeof(ColorRGBAf), "script and native colours share a layout");

// The slash marks a type nested in Canvas on the script side, while in C++ the delegate stands
// directly in the namespace. ReapplyDrivenProperties is nested in RectTransform in the same way.
ORVEX_SCRIPT_CLASS(OrvexEngine::WillRenderCanvases, "OrvexEngine.dll", "OrvexEngine", "Canvas/WillRenderCanvases")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::WillRenderCanvases::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::ReapplyDrivenProperties, "OrvexEngine.dll", "OrvexEngine",
                   "RectTransform/ReapplyDrivenProperties")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::ReapplyDrivenProperties::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::RectTransform, "OrvexEngine.dll", "OrvexEngine", "RectTransform")
{
    using OrvexEngine::RectTransform;
    constexpr auto kPrivate = SR::MethodAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    // The field behind the event, registered by the address of the same static that add_ and
    // remove_reapplyDrivenProperties assign.
    c.StaticField("reapplyDrivenProperties", &RectTransform::reapplyDrivenProperties, SR::FieldAttr::Private);
    c.Method<&RectTransform::get_rect>("get_rect");
    c.Method<&RectTransform::get_anchorMin>("get_anchorMin");
    c.Method<&RectTransform::set_anchorMin>("set_anchorMin");
    c.Method<&RectTransform::get_anchorMax>("get_anchorMax");
    c.Method<&RectTransform::set_anchorMax>("set_anchorMax");
    c.Method<&RectTransform::get_anchoredPosition>("get_anchoredPosition");
    c.Method<&RectTransform::set_anchoredPosition>("set_anchoredPosition");
    c.Method<&RectTransform::get_sizeDelta>("get_sizeDelta");
    c.Method<&RectTransform::set_sizeDelta>("set_sizeDelta");
    c.Method<&RectTransform::get_pivot>("get_pivot");
    c.Method<&RectTransform::set_pivot>("set_pivot");
    c.Method<&RectTransform::GetLocalCorners>("GetLocalCorners");
    c.Method<&RectTransform::GetWorldCorners>("GetWorldCorners");
    c.Method<&RectTransform::SetInsetAndSizeFromParentEdge>("SetInsetAndSizeFromParentEdge");
    c.Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors");
    c.Method<&RectTransform::GetParentSize>("GetParentSize", kPrivate);
    c.Method<&RectTransform::add_reapplyDrivenProperties>("add_reapplyDrivenProperties");
    c.Method<&RectTransform::remove_reapplyDrivenProperties>("remove_reapplyDrivenProperties");
    c.Method<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties", kPrivate);
    // The INTERNAL_ accessors carry the private attribute; the public properties registered above
    // are what calls them.
    c.Method<&RectTransform::INTERNAL_get_rect>("INTERNAL_get_rect", kPrivate);
    c.Method<&RectTransform::INTERNAL_get_anchorMin>("INTERNAL_get_anchorMin", kPrivate);
    c.Method<&RectTransform::INTERNAL_set_anchorMin>("INTERNAL_set_anchorMin", kPrivate);
    c.Method<&RectTransform::INTERNAL_get_anchorMax>("INTERNAL_get_anchorMax", kPrivate);
    c.Method<&RectTransform::INTERNAL_set_anchorMax>("INTERNAL_set_anchorMax", kPrivate);
    c.Method<&RectTransform::INTERNAL_get_anchoredPosition>("INTERNAL_get_anchoredPosition", kPrivate);
    c.Method<&RectTransform::INTERNAL_set_anchoredPosition>("INTERNAL_set_anchoredPosition", kPrivate);
    c.Method<&RectTransform::INTERNAL_get_sizeDelta>("INTERNAL_get_sizeDelta", kPrivate);
    c.Method<&RectTransform::INTERNAL_set_sizeDelta>("INTERNAL_set_sizeDelta", kPrivate);
    c.Method<&RectTransform::INTERNAL_get_pivot>("INTERNAL_get_pivot", kPrivate);
    c.Method<&RectTransform::INTERNAL_set_pivot>("INTERNAL_set_pivot", kPrivate);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Canvas, "OrvexEngine.dll", "OrvexEngine", "Canvas")
{
    using OrvexEngine::Canvas;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.StaticField("willRenderCanvases", &Canvas::willRenderCanvases, SR::FieldAttr::Private);
    c.Method<&Canvas::get_renderMode>("get_renderMode");
    c.Method<&Canvas::get_isRootCanvas>("get_isRootCanvas");
    c.Method<&Canvas::get_worldCamera>("get_worldCamera");
    c.Method<&Canvas::get_scaleFactor>("get_scaleFactor");
    c.Method<&Canvas::set_scaleFactor>("set_scaleFactor");
    c.Method<&Canvas::get_referencePixelsPerUnit>("get_referencePixelsPerUnit");
    c.Method<&Canvas::set_referencePixelsPerUnit>("set_referencePixelsPerUnit");
    c.Method<&Canvas::get_pixelPerfect>("get_pixelPerfect");
    c.Method<&Canvas::get_renderOrder>("get_renderOrder");
    c.Method<&Canvas::get_sortingOrder>("get_sortingOrder");
    c.Method<&Canvas::get_cachedSortingLayerValue>("get_cachedSortingLayerValue");
    c.Method<&Canvas::GetDefaultCanvasMaterial>("GetDefaultCanvasMaterial");
    c.Method<&Canvas::GetDefaultCanvasTextMaterial>("GetDefaultCanvasTextMaterial");
    c.Method<&Canvas::add_willRenderCanvases>("add_willRenderCanvases");
    c.Method<&Canvas::remove_willRenderCanvases>("remove_willRenderCanvases");
    c.Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases", SR::MethodAttr::Private);
    c.Method<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::CanvasGroup, "OrvexEngine.dll", "OrvexEngine", "CanvasGroup")
{
    using OrvexEngine::CanvasGroup;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&CanvasGroup::get_interactable>("get_interactable");
    c.Method<&CanvasGroup::get_blocksRaycasts>("get_blocksRaycasts");
    c.Method<&CanvasGroup::get_ignoreParentGroups>("get_ignoreParentGroups");
    c.Method<&CanvasGroup::IsRaycastLocationValid>("IsRaycastLocationValid");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::CanvasRenderer, "OrvexEngine.dll", "OrvexEngine", "CanvasRenderer")
{
    using OrvexEngine::CanvasRenderer;
    using SR::List;
    constexpr auto kPrivate = SR::MethodAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&CanvasRenderer::SetColor>("SetColor");
    c.Method<&CanvasRenderer::GetColor>("GetColor");
    c.Method<&CanvasRenderer::set_isMask>("set_isMask");
    c.Method<&CanvasRenderer::SetMaterial>("SetMaterial");
    // SetVertices has two overloads, and a bare &CanvasRenderer::SetVertices would not tell the
    // template which one is meant. The casts pick the list form here and the array form below,
    // both under one script name.
    c.Method<static_cast<void (CanvasRenderer::*)(SR::Ref<List<OrvexEngine::UIVertex>>)>(&CanvasRenderer::SetVertices)>(
        "SetVertices");
    c.Method<static_cast<void (CanvasRenderer::*)(SR::ArrayRef<OrvexEngine::UIVertex>, int32_t)>(
        &CanvasRenderer::SetVertices)>("SetVertices");
    c.Method<&CanvasRenderer::Clear>("Clear");
    c.Method<&CanvasRenderer::get_absoluteDepth>("get_absoluteDepth");
    c.Method<&CanvasRenderer::INTERNAL_CALL_SetColor>("INTERNAL_CALL_SetColor", kPrivate);
    c.Method<&CanvasRenderer::SetVerticesInternal>("SetVerticesInternal", kPrivate);
    c.Method<&CanvasRenderer::SetVerticesInternalArray>("SetVerticesInternalArray", kPrivate);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::RectTransformUtility, "OrvexEngine.dll", "OrvexEngine", "RectTransformUtility")
{
    using OrvexEngine::RectTransformUtility;
    constexpr auto kPrivate = SR::MethodAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&RectTransformUtility::RectangleContainsScreenPoint>("RectangleContainsScreenPoint");
    c.Method<&RectTransformUtility::PixelAdjustPoint>("PixelAdjustPoint");
    c.Method<&RectTransformUtility::PixelAdjustRect>("PixelAdjustRect");
    c.Method<&RectTransformUtility::ScreenPointToRay>("ScreenPointToRay");
    c.Method<&RectTransformUtility::ScreenPointToWorldPointInRectangle>("ScreenPointToWorldPointInRectangle");
    c.Method<&RectTransformUtility::ScreenPointToLocalPointInRectangle>("ScreenPointToLocalPointInRectangle");
    c.Method<&RectTransformUtility::FlipLayoutOnAxis>("FlipLayoutOnAxis");
    c.Method<&RectTransformUtility::FlipLayoutAxes>("FlipLayoutAxes");
    c.Method<&RectTransformUtility::GetTransposed>("GetTransposed");
    c.Method<&RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint>(
        "INTERNAL_CALL_RectangleContainsScreenPoint", kPrivate);
    c.Method<&RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint>("INTERNAL_CALL_PixelAdjustPoint", kPrivate);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::DrivenRectTransformTracker, "OrvexEngine.dll", "OrvexEngine",
                   "DrivenRectTransformTracker")
{
    using OrvexEngine::DrivenRectTransformTracker;
    c.Method<&DrivenRectTransformTracker::Add>("Add");
    c.Method<&DrivenRectTransformTracker::Clear>("Clear");
}

namespace OrvexEngine
{
namespace
{
// ---- Delegates -----------------------------------------------------------------

uint64_t NextCanvasDelegateID()
{
    // The counter is shared by both delegate types and is raised before it is returned, so the
    // first id is 1.
    static uint64_t sNext = 0;
    return ++sNext;
}

// Each delegate made here gets a fresh id, and removal goes by id. Two delegates made from the
// same function are therefore different listeners: to unsubscribe, a caller has to keep the
// delegate it added, since a newly made one matches nothing.
template <class D>
Ref<D> MakeCanvasDelegate(typename D::Target target)
{
    Ref<D> made = SR::New<D>();
    made->m_Targets.entries.push_back({NextCanvasDelegateID(), std::move(target)});
    return made;
}

// Joins two target lists, a's entries before b's, so listeners run in the order they were added.
// Duplicates are kept, and a delegate added twice runs twice.
template <class D>
Ref<D> CombineCanvasDelegates(Ref<D> a, Ref<D> b)
{
    // With one side null the other is returned as it is, the same object and not a copy; two nulls
    // give null. This is what lets the first subscription start from an empty event.
    if (!a)
        return b;
    if (!b)
        return a;
    // The result is a new object, so whoever still holds a or b sees its list unchanged. Lists [1,
    // 2] and [3] give [1, 2, 3].
    Ref<D> combined = SR::New<D>();
    combined->m_Targets.entries = a->m_Targets.entries;
    auto& list = combined->m_Targets.entries;
    list.insert(list.end(), b->m_Targets.entries.begin(), b->m_Targets.entries.end());
    return combined;
}

// Takes the last run of a's entries that matches the whole of b, in order and without gaps.
// Removing [2] from [1, 2, 3, 2] leaves [1, 2, 3], while removing [1, 3] from [1, 2, 3] changes
// nothing. Neither input is modified.
template <class D>
Ref<D> RemoveCanvasDelegate(Ref<D> a, Ref<D> b)
{
    if (!a || !b)
        return a;
    const auto& from = a->m_Targets.entries;
    const auto& gone = b->m_Targets.entries;
    // An empty list has nothing to remove and a longer one cannot occur inside a, so a comes back
    // as the same object.
    if (gone.empty() || gone.size() > from.size())
        return a;
    // Searches from the back, so of two equal subscriptions the later one goes first. Only ids are
    // compared; the targets themselves are not looked at.
    auto found = std::find_end(from.begin(), from.end(), gone.begin(), gone.end(),
                               [](const auto& x, const auto& y) { return x.id == y.id; });
    if (found == from.end())
        return a;
    // A match as long as the list itself means that nothing is left. The result is null instead of
    // an empty delegate, so the event returns to its unsubscribed state, which the Send methods
    // test for.
    if (from.size() == gone.size())
        return nullptr;
    Ref<D> rest = SR::New<D>();
    // Keeps what stands before and after the match. Removing [2, 3] from [1, 2, 3, 4] finds the
    // match at index 1, copies [1], then appends [4] from index 1 + 2.
    rest->m_Targets.entries.assign(from.begin(), found);
    rest->m_Targets.entries.insert(rest->m_Targets.entries.end(), found + std::ptrdiff_t(gone.size()), from.end());
    return rest;
}

// ---- Natives -------------------------------------------------------------------

template <class Native, class Script>
Native& CanvasNativeOf(const Script* self, int classID)
{
    // The lookup is the throwing one, so callers get a reference and need no null test. Native and
    // classID have to name the same class, because the static_cast does not check it.
    return *static_cast<Native*>(GetNativeObjectOfClassOrThrow(const_cast<Script*>(self), classID));
}
// One overload for each script class ties it to its native type and class id, so the functions and
// macros below can write CanvasSelf(self) for whichever class they serve.
UI::RectTransform& CanvasSelf(const RectTransform* self)
{
    return CanvasNativeOf<UI::RectTransform>(self, ClassID(RectTransform));
}
UI::Canvas& CanvasSelf(const Canvas* self)
{
    return CanvasNativeOf<UI::Canvas>(self, ClassID(Canvas));
}
UI::CanvasGroup& CanvasSelf(const CanvasGroup* self)
{
    return CanvasNativeOf<UI::CanvasGroup>(self, ClassID(CanvasGroup));
}
UI::CanvasRenderer& CanvasSelf(const CanvasRenderer* self)
{
    return CanvasNativeOf<UI::CanvasRenderer>(self, ClassID(CanvasRenderer));
}
// The As cast narrows the general wrapper to the script class that the caller names, here used for
// cameras and materials.
template <class T>
Ref<T> CanvasWrapperOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

Vector2f CanvasToNative(const Vector2& v)
{
    return Vector2f(v.x, v.y);
}
Vector2 CanvasFromNative(const Vector2f& v)
{
    return Vector2(v.x, v.y);
}

void RectTransform_INTERNAL_get_rect(const RectTransform* self, Rect* value)
{
    const Rectf& r = CanvasSelf(self).GetRect();
    *value = Rect(r.x, r.y, r.width, r.height);
}
// Writes the getter and setter for one Vector2 property. RECT_VECTOR_CALLS(pivot, Pivot) defines
// RectTransform_INTERNAL_get_pivot over GetPivot and RectTransform_INTERNAL_set_pivot over
// SetPivot, so the first word is the script spelling and the second the native one. The setter
// also takes its value by pointer, to match the Vector2& in its slot, but only reads it.
#define RECT_VECTOR_CALLS(name, Name)                                                                                  \
    void RectTransform_INTERNAL_get_##name(const RectTransform* self, Vector2* value)                                  \
    {                                                                                                                  \
        *value = CanvasFromNative(CanvasSelf(self).Get##Name());                                                       \
    }                                                                                                                  \
    void RectTransform_INTERNAL_set_##name(RectTransform* self, Vector2* value)                                        \
    {                                                                                                                  \
        CanvasSelf(self).Set##Name(CanvasToNative(*value));                                                            \
    }
RECT_VECTOR_CALLS(anchorMin, AnchorMin)
RECT_VECTOR_CALLS(anchorMax, AnchorMax)
RECT_VECTOR_CALLS(anchoredPosition, AnchoredPosition)
RECT_VECTOR_CALLS(sizeDelta, SizeDelta)
RECT_VECTOR_CALLS(pivot, Pivot)
#undef RECT_VECTOR_CALLS

int32_t Canvas_get_renderMode(const Canvas* self)
{
    return CanvasSelf(self).GetRenderMode();
}
bool Canvas_get_isRootCanvas(const Canvas* self)
{
    // Being a root is not read from a flag but follows from having no parent canvas.
    return CanvasSelf(self).GetParentCanvas() == nullptr;
}
Ref<Camera> Canvas_get_worldCamera(const Canvas* self)
{
    // The camera is asked of the root canvas, so a nested canvas reports the camera of its root
    // and not one of its own.
    return CanvasWrapperOf<Camera>(CanvasSelf(self).GetRootCanvas()->GetCamera());
}
float Canvas_get_scaleFactor(const Canvas* self)
{
    return CanvasSelf(self).GetScaleFactor();
}
void Canvas_set_scaleFactor(Canvas* self, float value)
{
    CanvasSelf(self).SetScaleFactor(value);
}
float Canvas_get_referencePixelsPerUnit(const Canvas* self)
{
    return CanvasSelf(self).GetReferencePixelsPerUnit();
}
void Canvas_set_referencePixelsPerUnit(Canvas* self, float value)
{
    CanvasSelf(self).SetReferencePixelsPerUnit(value);
}
bool Canvas_get_pixelPerfect(const Canvas* self)
{
    return CanvasSelf(self).GetPixelPerfect();
}
int32_t Canvas_get_renderOrder(const Canvas* self)
{
    return CanvasSelf(self).GetRenderOrder();
}
int32_t Canvas_get_sortingOrder(const Canvas* self)
{
    // Narrowing to 16 bits before the value widens again restores the sign: a native result of
    // 65535 reaches the script as -1, and values from -32768 to 32767 come through unchanged.
    return int16_t(CanvasSelf(self).GetSortingOrder());
}
int32_t Canvas_get_cachedSortingLayerValue(const Canvas* self)
{
    // Narrowed for the same reason as the sorting order, so that negative values keep their sign.
    return int16_t(CanvasSelf(self).GetCachedSortingLayerValue());
}
Ref<Material> Canvas_GetDefaultCanvasMaterial()
{
    return CanvasWrapperOf<Material>(UI::GetDefaultUIMaterial());
}
Ref<Material> Canvas_GetDefaultCanvasTextMaterial()
{
    return CanvasWrapperOf<Material>(UI::GetDefaultUITextMaterial());
}

bool CanvasGroup_get_interactable(const CanvasGroup* self)
{
    return CanvasSelf(self).GetInteractable();
}
bool CanvasGroup_get_blocksRaycasts(const CanvasGroup* self)
{
    return CanvasSelf(self).GetBlocksRaycasts();
}
bool CanvasGroup_get_ignoreParentGroups(const CanvasGroup* self)
{
    return CanvasSelf(self).GetIgnoreParentGroups();
}

void CanvasRenderer_INTERNAL_CALL_SetColor(CanvasRenderer* self, Color* color)
{
    CanvasSelf(self).SetColor(ColorRGBAf(color->r, color->g, color->b, color->a));
}
Color CanvasRenderer_GetColor(const CanvasRenderer* self)
{
    const ColorRGBAf c = CanvasSelf(self).GetColor();
    return Color(c.r, c.g, c.b, c.a);
}
void CanvasRenderer_set_isMask(CanvasRenderer* self, bool value)
{
    CanvasSelf(self).SetIsMask(value);
}
void CanvasRenderer_SetMaterial(CanvasRenderer* self, Material* material, Texture* texture)
{
    // Only the renderer goes through the throwing lookup. The material and the texture use the
    // plain one, and its result is handed on as it is, null included.
    CanvasSelf(self).SetMaterial(GetNativeObjectOfClass(material, ClassID(Material)),
                                 GetNativeObjectOfClass(texture, ClassID(Texture)));
}
const ::UIVertex* NativeVertices(const UIVertex* vertices)
{
    // The vertex array is reinterpreted in place and not converted one vertex at a time, so both
    // structs have to match field for field. The assert catches a difference in size.
    static_assert(sizeof(UIVertex) == sizeof(::UIVertex), "script and native vertices share a layout");
    return reinterpret_cast<const ::UIVertex*>(vertices);
}
void CanvasRenderer_SetVerticesInternal(CanvasRenderer* self, SR::List<UIVertex>* vertices)
{
    UI::CanvasRenderer& renderer = CanvasSelf(self);
    // A null list, an empty one and one without an item array all mean no geometry. The renderer
    // is still called, with null and 0, so that vertices set earlier do not stay behind.
    if (vertices == nullptr || vertices->_size <= 0 || !vertices->_items)
    {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    // The item array may be longer than the part in use: with four vertices in an array of eight,
    // four are passed. Taking the smaller number also keeps the count inside the array.
    const int count = std::min<int>(vertices->_size, int(vertices->_items.Length()));
    renderer.SetVertices(NativeVertices(&vertices->_items[0]), count);
}
void CanvasRenderer_SetVerticesInternalArray(CanvasRenderer* self, SR::Array* vertices, int32_t size)
{
    UI::CanvasRenderer& renderer = CanvasSelf(self);
    // The size comes from the caller and is brought into range: -1 becomes 0, 10 for an array of
    // six becomes 6, and a null array gives 0 whatever the size.
    const int count = vertices != nullptr ? std::min<int>(std::max(size, 0), int(vertices->GetLength())) : 0;
    // The address of the first element is taken only when there is one; otherwise the renderer
    // gets null and 0, as in the list form.
    renderer.SetVertices(count > 0 ? NativeVertices(&vertices->At<UIVertex>(0)) : nullptr, count);
}
void CanvasRenderer_Clear(CanvasRenderer* self)
{
    CanvasSelf(self).Clear();
}
int32_t CanvasRenderer_get_absoluteDepth(const CanvasRenderer* self)
{
    return CanvasSelf(self).GetAbsoluteDepth();
}

// Uses the throwing lookup, so both callers first make sure that the canvas has a native object.
UI::CanvasPixelGrid GridOf(Canvas* canvas)
{
    return CanvasSelf(canvas).GetPixelGrid();
}
bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform* rect, Vector2* screenPoint,
                                                                     Camera* cam)
{
    // Both objects go through the plain lookup, so this function raises nothing for a missing one
    // and leaves such a case to the native test.
    auto* native = static_cast<UI::RectTransform*>(GetNativeObjectOfClass(rect, ClassID(RectTransform)));
    const auto* camera = static_cast<const ::Camera*>(GetNativeObjectOfClass(cam, ClassID(Camera)));
    return UI::RectangleContainsScreenPoint(native, CanvasToNative(*screenPoint), camera);
}
void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(Vector2* point, Transform* elementTransform, Canvas* canvas,
                                                         Vector2* output)
{
    auto* element = static_cast<::Transform*>(GetNativeObjectOfClass(elementTransform, ClassID(Transform)));
    // Without a usable canvas there is no pixel grid, and the native function is told so by a null
    // grid; the point still passes through it. The test has to stand before GridOf, which would
    // raise for such a canvas.
    if (canvas == nullptr || GetNativeObjectOfClass(canvas, ClassID(Canvas)) == nullptr)
    {
        *output = CanvasFromNative(UI::PixelAdjustPoint(CanvasToNative(*point), element, nullptr));
        return;
    }
    // The grid is a local copy, and its address is handed over for the length of this one call.
    const UI::CanvasPixelGrid grid = GridOf(canvas);
    *output = CanvasFromNative(UI::PixelAdjustPoint(CanvasToNative(*point), element, &grid));
}
Rect RectTransformUtility_PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    auto* native = static_cast<UI::RectTransform*>(GetNativeObjectOfClass(rectTransform, ClassID(RectTransform)));
    Rectf r;
    // The same canvas test as for a point, again placed ahead of GridOf. Here the result is
    // returned by value, so no output pointer is needed.
    if (canvas == nullptr || GetNativeObjectOfClass(canvas, ClassID(Canvas)) == nullptr)
        r = UI::PixelAdjustRect(native, nullptr);
    else
    {
        const UI::CanvasPixelGrid grid = GridOf(canvas);
        r = UI::PixelAdjustRect(native, &grid);
    }
    return Rect(r.x, r.y, r.width, r.height);
}

// Joins class and name twice, once into the registered text and once into the function's
// identifier: CANVAS_CALL(Canvas, get_renderMode) registers Canvas_get_renderMode as
// "OrvexEngine.Canvas::get_renderMode". A function has to follow that naming to be listed here.
#define CANVAS_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
CANVAS_CALL(RectTransform, INTERNAL_get_rect);
CANVAS_CALL(RectTransform, INTERNAL_get_anchorMin);
CANVAS_CALL(RectTransform, INTERNAL_set_anchorMin);
CANVAS_CALL(RectTransform, INTERNAL_get_anchorMax);
CANVAS_CALL(RectTransform, INTERNAL_set_anchorMax);
CANVAS_CALL(RectTransform, INTERNAL_get_anchoredPosition);
CANVAS_CALL(RectTransform, INTERNAL_set_anchoredPosition);
CANVAS_CALL(RectTransform, INTERNAL_get_sizeDelta);
CANVAS_CALL(RectTransform, INTERNAL_set_sizeDelta);
CANVAS_CALL(RectTransform, INTERNAL_get_pivot);
CANVAS_CALL(RectTransform, INTERNAL_set_pivot);
CANVAS_CALL(Canvas, get_renderMode);
CANVAS_CALL(Canvas, get_isRootCanvas);
CANVAS_CALL(Canvas, get_worldCamera);
CANVAS_CALL(Canvas, get_scaleFactor);
CANVAS_CALL(Canvas, set_scaleFactor);
CANVAS_CALL(Canvas, get_referencePixelsPerUnit);
CANVAS_CALL(Canvas, set_referencePixelsPerUnit);
CANVAS_CALL(Canvas, get_pixelPerfect);
CANVAS_CALL(Canvas, get_renderOrder);
CANVAS_CALL(Canvas, get_sortingOrder);
CANVAS_CALL(Canvas, get_cachedSortingLayerValue);
CANVAS_CALL(Canvas, GetDefaultCanvasMaterial);
CANVAS_CALL(Canvas, GetDefaultCanvasTextMaterial);
CANVAS_CALL(CanvasGroup, get_interactable);
CANVAS_CALL(CanvasGroup, get_blocksRaycasts);
CANVAS_CALL(CanvasGroup, get_ignoreParentGroups);
CANVAS_CALL(CanvasRenderer, INTERNAL_CALL_SetColor);
CANVAS_CALL(CanvasRenderer, GetColor);
CANVAS_CALL(CanvasRenderer, set_isMask);
CANVAS_CALL(CanvasRenderer, SetMaterial);
CANVAS_CALL(CanvasRenderer, SetVerticesInternal);
CANVAS_CALL(CanvasRenderer, SetVerticesInternalArray);
CANVAS_CALL(CanvasRenderer, Clear);
CANVAS_CALL(CanvasRenderer, get_absoluteDepth);
CANVAS_CALL(RectTransformUtility, INTERNAL_CALL_RectangleContainsScreenPoint);
CANVAS_CALL(RectTransformUtility, INTERNAL_CALL_PixelAdjustPoint);
CANVAS_CALL(RectTransformUtility, PixelAdjustRect);
#undef CANVAS_CALL

// The slot's type is taken from the function, so the compiler checks the arguments of each call
// made through it. The parameter list is only text added to the name and has to be changed by hand
// along with the function.
#define CANVAS_SLOT(slot, klass, name, parameters)                                                                     \
    InternalCallSlot<decltype(&klass##_##name)> slot("OrvexEngine." #klass "::" #name parameters)
CANVAS_SLOT(gCanvasGetRect, RectTransform, INTERNAL_get_rect, "(OrvexEngine.Rect&)");
// The names of the vector slots, underscore included, are put together by RECT_VECTOR_PROPERTY
// further down, which pastes gGet_ or gSet_ before the property name. Renaming one here breaks
// that macro.
CANVAS_SLOT(gGet_anchorMin, RectTransform, INTERNAL_get_anchorMin, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gSet_anchorMin, RectTransform, INTERNAL_set_anchorMin, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gGet_anchorMax, RectTransform, INTERNAL_get_anchorMax, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gSet_anchorMax, RectTransform, INTERNAL_set_anchorMax, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gGet_anchoredPosition, RectTransform, INTERNAL_get_anchoredPosition, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gSet_anchoredPosition, RectTransform, INTERNAL_set_anchoredPosition, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gGet_sizeDelta, RectTransform, INTERNAL_get_sizeDelta, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gSet_sizeDelta, RectTransform, INTERNAL_set_sizeDelta, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gGet_pivot, RectTransform, INTERNAL_get_pivot, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gSet_pivot, RectTransform, INTERNAL_set_pivot, "(OrvexEngine.Vector2&)");
CANVAS_SLOT(gRenderMode, Canvas, get_renderMode, "()");
CANVAS_SLOT(gIsRootCanvas, Canvas, get_isRootCanvas, "()");
CANVAS_SLOT(gWorldCamera, Canvas, get_worldCamera, "()");
CANVAS_SLOT(gGetScaleFactor, Canvas, get_scaleFactor, "()");
CANVAS_SLOT(gSetScaleFactor, Canvas, set_scaleFactor, "(System.Single)");
CANVAS_SLOT(gGetReferencePixels, Canvas, get_referencePixelsPerUnit, "()");
CANVAS_SLOT(gSetReferencePixels, Canvas, set_referencePixelsPerUnit, "(System.Single)");
CANVAS_SLOT(gPixelPerfect, Canvas, get_pixelPerfect, "()");
CANVAS_SLOT(gRenderOrder, Canvas, get_renderOrder, "()");
CANVAS_SLOT(gSortingOrder, Canvas, get_sortingOrder, "()");
CANVAS_SLOT(gCachedSortingLayer, Canvas, get_cachedSortingLayerValue, "()");
CANVAS_SLOT(gDefaultMaterial, Canvas, GetDefaultCanvasMaterial, "()");
CANVAS_SLOT(gDefaultTextMaterial, Canvas, GetDefaultCanvasTextMaterial, "()");
CANVAS_SLOT(gInteractable, CanvasGroup, get_interactable, "()");
CANVAS_SLOT(gBlocksRaycasts, CanvasGroup, get_blocksRaycasts, "()");
CANVAS_SLOT(gIgnoreParentGroups, CanvasGroup, get_ignoreParentGroups, "()");
CANVAS_SLOT(gCanvasSetColor, CanvasRenderer, INTERNAL_CALL_SetColor, "(OrvexEngine.Color&)");
CANVAS_SLOT(gCanvasGetColor, CanvasRenderer, GetColor, "()");
CANVAS_SLOT(gSetIsMask, CanvasRenderer, set_isMask, "(System.Boolean)");
CANVAS_SLOT(gCanvasSetMaterial, CanvasRenderer, SetMaterial, "(OrvexEngine.Material,OrvexEngine.Texture)");
// The signature says System.Object, while the function takes a List<UIVertex>.
// CanvasRenderer::SetVerticesInternal makes the cast between the two.
CANVAS_SLOT(gCanvasSetVertices, CanvasRenderer, SetVerticesInternal, "(System.Object)");
CANVAS_SLOT(gSetVerticesArray, CanvasRenderer, SetVerticesInternalArray, "(OrvexEngine.UIVertex[],System.Int32)");
CANVAS_SLOT(gCanvasClear, CanvasRenderer, Clear, "()");
CANVAS_SLOT(gAbsoluteDepth, CanvasRenderer, get_absoluteDepth, "()");
// The utility calls have no instance, so their text lists each argument. In the instance calls
// above, self is left out of the text.
CANVAS_SLOT(gContainsScreenPoint, RectTransformUtility, INTERNAL_CALL_RectangleContainsScreenPoint,
            "(OrvexEngine.RectTransform,OrvexEngine.Vector2&,OrvexEngine.Camera)");
CANVAS_SLOT(gPixelAdjustPoint, RectTransformUtility, INTERNAL_CALL_PixelAdjustPoint,
            "(OrvexEngine.Vector2&,OrvexEngine.Transform,OrvexEngine.Canvas,OrvexEngine.Vector2&)");
CANVAS_SLOT(gPixelAdjustRect, RectTransformUtility, PixelAdjustRect, "(OrvexEngine.RectTransform,OrvexEngine.Canvas)");
#undef CANVAS_SLOT

void LogTooManyVertices(CanvasRenderer* renderer)
{
    // The message with its number fits well within the buffer; snprintf would cut a longer text
    // short and not write past the end.
    char text[160];
    std::snprintf(text, sizeof text, "A canvas renderer takes at most %d vertices; the geometry is left empty.",
                  int(CanvasRenderer::kMaxVertices));
    Debug::LogWarning(SR::String::FromUtf8(text), Ref<Object>(renderer));
}

// Reports a bad array in the log and returns false instead of raising, so the callers simply
// return and leave the array as it was. More than four elements are accepted.
bool RequireFourCorners(const SR::ArrayRef<Vector3>& corners, const char* message)
{
    if (corners && corners.Length() >= 4)
        return true;
    Debug::LogError(SR::String::FromUtf8(message));
    return false;
}
} // namespace

// ---- Delegates -----------------------------------------------------------------

Ref<WillRenderCanvases> WillRenderCanvases::Create(Target target)
{
    return MakeCanvasDelegate<WillRenderCanvases>(std::move(target));
}
Ref<WillRenderCanvases> WillRenderCanvases::Combine(Ref<WillRenderCanvases> a, Ref<WillRenderCanvases> b)
{
    return CombineCanvasDelegates(std::move(a), std::move(b));
}
Ref<WillRenderCanvases> WillRenderCanvases::Remove(Ref<WillRenderCanvases> a, Ref<WillRenderCanvases> b)
{
    return RemoveCanvasDelegate(std::move(a), std::move(b));
}
void WillRenderCanvases::Invoke()
{
    // A copy: a listener may subscribe or leave while the list runs.
    const auto targets = m_Targets.entries;
    // Because of the copy, a listener removed during the run is still called this time, and one
    // added during the run waits for the next. Entries with an empty target are skipped.
    for (const auto& entry : targets)
        if (entry.target)
            entry.target();
}

Ref<ReapplyDrivenProperties> ReapplyDrivenProperties::Create(Target target)
{
    return MakeCanvasDelegate<ReapplyDrivenProperties>(std::move(target));
}
Ref<ReapplyDrivenProperties> ReapplyDrivenProperties::Combine(Ref<ReapplyDrivenProperties> a,
                                                              Ref<ReapplyDrivenProperties> b)
{
    return CombineCanvasDelegates(std::move(a), std::move(b));
}
Ref<ReapplyDrivenProperties> ReapplyDrivenProperties::Remove(Ref<ReapplyDrivenProperties> a,
                                                             Ref<ReapplyDrivenProperties> b)
{
    return RemoveCanvasDelegate(std::move(a), std::move(b));
}
void ReapplyDrivenProperties::Invoke(Ref<RectTransform> driven)
{
    // Copied for the same reason as in WillRenderCanvases::Invoke. The driven transform is passed
    // on without a move, because the listeners that follow need it too.
    const auto targets = m_Targets.entries;
    for (const auto& entry : targets)
        if (entry.target)
            entry.target(driven);
}

// ---- RectTransform -------------------------------------------------------------

Rect RectTransform::get_rect() const
{
    Rect r{};
    // The native call writes into the local through the reference, the path that the vector
    // properties take as well.
    INTERNAL_get_rect(r);
    return r;
}
// Defines four members for one property. For pivot, get_pivot hands a local to INTERNAL_get_pivot,
// which calls through gGet_pivot; set_pivot hands its own copy of the value to INTERNAL_set_pivot,
// which calls through gSet_pivot. Since the setter takes its argument by value, the non-const
// reference never reaches the caller's vector.
#define RECT_VECTOR_PROPERTY(name)                                                                                     \
    Vector2 RectTransform::get_##name() const                                                                          \
    {                                                                                                                  \
        Vector2 v{};                                                                                                   \
        INTERNAL_get_##name(v);                                                                                        \
        return v;                                                                                                      \
    }                                                                                                                  \
    void RectTransform::set_##name(Vector2 value)                                                                      \
    {                                                                                                                  \
        INTERNAL_set_##name(value);                                                                                    \
    }                                                                                                                  \
    void RectTransform::INTERNAL_get_##name(Vector2& value) const                                                      \
    {                                                                                                                  \
        gGet_##name.Get()(this, &value);                                                                               \
    }                                                                                                                  \
    void RectTransform::INTERNAL_set_##name(Vector2& value)                                                            \
    {                                                                                                                  \
        gSet_##name.Get()(this, &value);                                                                               \
    }
RECT_VECTOR_PROPERTY(anchorMin)
RECT_VECTOR_PROPERTY(anchorMax)
RECT_VECTOR_PROPERTY(anchoredPosition)
RECT_VECTOR_PROPERTY(sizeDelta)
RECT_VECTOR_PROPERTY(pivot)
#undef RECT_VECTOR_PROPERTY

void RectTransform::INTERNAL_get_rect(Rect& value) const
{
    gCanvasGetRect.Get()(this, &value);
}

void RectTransform::GetLocalCorners(SR::ArrayRef<Vector3> fourCornersArray) const
{
    // A null or short array is logged and left alone, and the rectangle is not fetched at all.
    if (!RequireFourCorners(fourCornersArray, "GetLocalCorners needs an array of at least four corners"))
        return;
    const Rect r = get_rect();
    const float xMax = r.m_XMin + r.m_Width;
    const float yMax = r.m_YMin + r.m_Height;
    // The corners run from the bottom left to the top left, top right and bottom right, in the
    // plane z = 0. A rectangle at (-50, -20) with size 100 by 40 gives (-50, -20), (-50, 20), (50,
    // 20) and (50, -20). Callers that index the array depend on this order.
    fourCornersArray[0] = Vector3(r.m_XMin, r.m_YMin, 0.0f);
    fourCornersArray[1] = Vector3(r.m_XMin, yMax, 0.0f);
    fourCornersArray[2] = Vector3(xMax, yMax, 0.0f);
    fourCornersArray[3] = Vector3(xMax, r.m_YMin, 0.0f);
}

void RectTransform::GetWorldCorners(SR::ArrayRef<Vector3> fourCornersArray) const
{
    // Checked here although GetLocalCorners checks again, so that the logged message names the
    // method the script called and the loop below does not run on a bad array.
    if (!RequireFourCorners(fourCornersArray, "GetWorldCorners needs an array of at least four corners"))
        return;
    // The caller's array doubles as working space: it first receives the local corners, and each
    // is then replaced by its world position. That works in place because a corner depends on no
    // other one.
    GetLocalCorners(fourCornersArray);
    for (size_t i = 0; i < 4; ++i)
        fourCornersArray[i] = TransformPoint(fourCornersArray[i]);
}

// Pins the rectangle to one edge of its parent, at a given distance and with a fixed size. Only
// the axis of that edge changes: each vector is read, altered in one component and written back.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    // Top and Bottom work on y, index 1; Left and Right on x, index 0.
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    // Top and Right lie at the far end of their axis, where the anchor is 1; for the other two
    // edges it is 0.
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    Vector2 v = get_anchorMin();
    v.set_Item(axis, anchor);
    set_anchorMin(v);
    // Both anchors go to the same value, which ends any stretching along this axis. The size set
    // next relies on that.
    v = get_anchorMax();
    v.set_Item(axis, anchor);
    set_anchorMax(v);
    v = get_sizeDelta();
    // With the anchors together the parent's size adds nothing, so the size delta is the size
    // itself.
    v.set_Item(axis, size);
    set_sizeDelta(v);
    const float pivot = get_pivot().get_Item(axis);
    v = get_anchoredPosition();
    // The position is that of the pivot, measured from the anchored edge. With inset 10, size 100
    // and pivot 0.25, the left edge gives 10 + 25 = 35. The right edge gives -10 - 75 = -85, which
    // puts the rectangle's right side at -10.
    v.set_Item(axis, end ? -inset - (1.0f - pivot) * size : inset + pivot * size);
    set_anchoredPosition(v);
}

// Gives the rectangle a size along one axis while its anchors stay where they are, by changing
// nothing but the size delta.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    // The enum value serves directly as the vector index, so Axis has to number its members as the
    // components are numbered.
    const int i = int(axis);
    const Vector2 parentSize = GetParentSize();
    Vector2 v = get_sizeDelta();
    // The anchors already span a part of the parent, and the size delta makes up the rest. For a
    // size of 300 in a parent 400 wide with anchors at 0.25 and 0.75, it is 300 - 400 * 0.5 = 100.
    // The delta turns negative when the span is larger than the wanted size.
    v.set_Item(i, size - parentSize.get_Item(i) * (get_anchorMax().get_Item(i) - get_anchorMin().get_Item(i)));
    set_sizeDelta(v);
}

Vector2 RectTransform::GetParentSize() const
{
    // A missing parent and one that is not a rect transform both end up as null here and count as
    // size zero. SetSizeWithCurrentAnchors then sets the size delta to the full size.
    const Ref<RectTransform> parent = SR::As<RectTransform>(Ref<SR::Object>(get_parent()));
    if (!parent)
        return Vector2(0.0f, 0.0f);
    const Rect r = parent->get_rect();
    return Vector2(r.m_Width, r.m_Height);
}

void RectTransform::add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value)
{
    // The static is replaced by a new delegate and not extended, so a run in progress keeps the
    // list it started with.
    reapplyDrivenProperties = ReapplyDrivenProperties::Combine(reapplyDrivenProperties, std::move(value));
}
void RectTransform::remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value)
{
    // Removing the last listener puts null back into the static, and removing one that was not
    // added leaves it as it was.
    reapplyDrivenProperties = ReapplyDrivenProperties::Remove(reapplyDrivenProperties, std::move(value));
}
void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven)
{
    // With no listeners the static is null and nothing happens. The local reference holds the
    // delegate for the whole run, even if a listener replaces the static meanwhile.
    if (Ref<ReapplyDrivenProperties> listeners = reapplyDrivenProperties)
        listeners->Invoke(std::move(driven));
}

// ---- Canvas ----------------------------------------------------------------------

RenderMode Canvas::get_renderMode() const
{
    // The native mode arrives as a number and is cast unchanged, so RenderMode has to follow the
    // native numbering.
    return RenderMode(gRenderMode.Get()(this));
}
bool Canvas::get_isRootCanvas() const
{
    return gIsRootCanvas.Get()(this);
}
Ref<Camera> Canvas::get_worldCamera() const
{
    return gWorldCamera.Get()(this);
}
float Canvas::get_scaleFactor() const
{
    return gGetScaleFactor.Get()(this);
}
void Canvas::set_scaleFactor(float value)
{
    gSetScaleFactor.Get()(this, value);
}
float Canvas::get_referencePixelsPerUnit() const
{
    return gGetReferencePixels.Get()(this);
}
void Canvas::set_referencePixelsPerUnit(float value)
{
    gSetReferencePixels.Get()(this, value);
}
bool Canvas::get_pixelPerfect() const
{
    return gPixelPerfect.Get()(this);
}
int32_t Canvas::get_renderOrder() const
{
    return gRenderOrder.Get()(this);
}
int32_t Canvas::get_sortingOrder() const
{
    return gSortingOrder.Get()(this);
}
int32_t Canvas::get_cachedSortingLayerValue() const
{
    return gCachedSortingLayer.Get()(this);
}
Ref<Material> Canvas::GetDefaultCanvasMaterial()
{
    return gDefaultMaterial.Get()();
}
Ref<Material> Canvas::GetDefaultCanvasTextMaterial()
{
    return gDefaultTextMaterial.Get()();
}
void Canvas::add_willRenderCanvases(Ref<WillRenderCanvases> value)
{
    // Works like the event of RectTransform: Combine accepts the null static on the first
    // subscription and returns the added delegate itself.
    willRenderCanvases = WillRenderCanvases::Combine(willRenderCanvases, std::move(value));
}
void Canvas::remove_willRenderCanvases(Ref<WillRenderCanvases> value)
{
    willRenderCanvases = WillRenderCanvases::Remove(willRenderCanvases, std::move(value));
}
void Canvas::SendWillRenderCanvases()
{
    // Run through a local reference, so listeners may subscribe or leave during the call without
    // affecting the delegate being run.
    if (Ref<WillRenderCanvases> listeners = willRenderCanvases)
        listeners->Invoke();
}

// ---- CanvasGroup -----------------------------------------------------------------

bool CanvasGroup::get_interactable() const
{
    return gInteractable.Get()(this);
}
bool CanvasGroup::get_blocksRaycasts() const
{
    return gBlocksRaycasts.Get()(this);
}
bool CanvasGroup::get_ignoreParentGroups() const
{
    return gIgnoreParentGroups.Get()(this);
}
bool CanvasGroup::IsRaycastLocationValid(Vector2, Ref<Camera>) const
{
    // The point and the camera are ignored: the answer is the same for the whole group and depends
    // only on its blocksRaycasts setting.
    return get_blocksRaycasts();
}

// ---- CanvasRenderer --------------------------------------------------------------

void CanvasRenderer::SetColor(Color color)
{
    // The colour was taken by value, so the reference passed on refers to this call's copy.
    INTERNAL_CALL_SetColor(color);
}
void CanvasRenderer::INTERNAL_CALL_SetColor(Color& color)
{
    gCanvasSetColor.Get()(this, &color);
}
Color CanvasRenderer::GetColor() const
{
    return gCanvasGetColor.Get()(this);
}
void CanvasRenderer::set_isMask(bool value)
{
    gSetIsMask.Get()(this, value);
}
void CanvasRenderer::SetMaterial(Ref<Material> material, Ref<Texture> texture)
{
    // The native side gets raw pointers; the two parameters keep their references until the call
    // has returned.
    gCanvasSetMaterial.Get()(this, material.Get(), texture.Get());
}
void CanvasRenderer::SetVertices(Ref<SR::List<UIVertex>> vertices)
{
    // A null list raises here, although the internal function would accept it as empty geometry.
    // The array overload has no such test and lets null mean no vertices.
    if (!vertices)
        RaiseNullReferenceExceptionFormat("vertices");
    // Exactly kMaxVertices is still accepted; one more is too many, and the whole geometry is
    // dropped, not cut down to the limit.
    if (vertices->Count() > kMaxVertices)
    {
        LogTooManyVertices(this);
        // This empties the list the caller passed in, not a copy. The call then goes on with the
        // empty list, so the renderer loses its earlier geometry too.
        vertices->Clear();
    }
    SetVerticesInternal(Ref<SR::Object>(vertices));
}
void CanvasRenderer::SetVertices(SR::ArrayRef<UIVertex> vertices, int32_t size)
{
    if (size > kMaxVertices)
    {
        LogTooManyVertices(this);
        // Unlike the list form, this leaves the caller's array untouched and only passes a size of
        // 0, which clears the renderer. A negative size goes through here and becomes 0 in the
        // internal function.
        size = 0;
    }
    SetVerticesInternalArray(std::move(vertices), size);
}
void CanvasRenderer::SetVerticesInternal(Ref<SR::Object> vertices)
{
    // The static_cast checks nothing at run time, so the object has to be a List<UIVertex> or
    // null. SetVertices, the caller in this class, passes such a list.
    gCanvasSetVertices.Get()(this, static_cast<SR::List<UIVertex>*>(vertices.Get()));
}
void CanvasRenderer::SetVerticesInternalArray(SR::ArrayRef<UIVertex> vertices, int32_t size)
{
    gSetVerticesArray.Get()(this, vertices.Get(), size);
}
void CanvasRenderer::Clear()
{
    gCanvasClear.Get()(this);
}
int32_t CanvasRenderer::get_absoluteDepth() const
{
    return gAbsoluteDepth.Get()(this);
}

// ---- RectTransformUtility --------------------------------------------------------

bool RectTransformUtility::RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam)
{
    return INTERNAL_CALL_RectangleContainsScreenPoint(std::move(rect), screenPoint, std::move(cam));
}
bool RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2& screenPoint,
                                                                      Ref<Camera> cam)
{
    return gContainsScreenPoint.Get()(rect.Get(), &screenPoint, cam.Get());
}
Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas)
{
    // The internal call returns through its last argument, so the result is collected in a local
    // first.
    Vector2 output{};
    INTERNAL_CALL_PixelAdjustPoint(point, std::move(elementTransform), std::move(canvas), output);
    return output;
}
void RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(Vector2& point, Ref<Transform> elementTransform,
                                                          Ref<Canvas> canvas, Vector2& output)
{
    gPixelAdjustPoint.Get()(&point, elementTransform.Get(), canvas.Get(), &output);
}
Rect RectTransformUtility::PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas)
{
    return gPixelAdjustRect.Get()(rectTransform.Get(), canvas.Get());
}

Ray RectTransformUtility::ScreenPointToRay(Ref<Camera> cam, Vector2 screenPos)
{
    // The z of 0 is a filler: the camera's own conversion uses x and y only.
    if (cam)
        return cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    // Without a camera, screen pixels are taken as world x and y, and the ray runs straight along
    // +z from z = -100. The point (320, 240) gives a ray from (320, 240, -100).
    return Ray(Vector3(screenPos.x, screenPos.y, -100.0f), Vector3(0.0f, 0.0f, 1.0f));
}

// Finds where the ray through a screen point meets the plane of the rectangle. The rectangle's
// bounds are not tested, so a point beyond its edges also succeeds. cam may be null, but rect is
// dereferenced and has to be set.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint,
                                                              Ref<Camera> cam, Vector3& worldPoint)
{
    // Set before anything can fail, so the caller reads zeros and not an old value when the result
    // is false.
    worldPoint = Vector3(0.0f, 0.0f, 0.0f);
    const Ray ray = ScreenPointToRay(std::move(cam), screenPoint);
    // The plane passes through the transform's position and faces along its rotated -z, so a
    // turned rectangle is met at its true angle.
    const Plane plane(rect->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    // enter is the distance along the ray. Without a camera and with an unrotated rectangle at z =
    // 0 it is 100, and the world point is the screen point with z = 0.
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint,
                                                              Ref<Camera> cam, Vector2& localPoint)
{
    localPoint = Vector2(0.0f, 0.0f);
    Vector3 worldPoint;
    // rect is passed as a copy because it is needed again below, while cam is not and can be
    // moved.
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, std::move(cam), worldPoint))
        return false;
    // The hit lies in the plane of the rectangle, so its local z carries nothing of interest and
    // is dropped. The result is relative to the transform's own origin, not to a corner of the
    // rectangle.
    const Vector3 local = rect->InverseTransformPoint(worldPoint);
    localPoint = Vector2(local.x, local.y);
    return true;
}

namespace
{
// The rect transform children in child order.
std::vector<Ref<RectTransform>> RectChildren(const RectTransform& rect)
{
    std::vector<Ref<RectTransform>> children;
    const int32_t count = rect.get_childCount();
    // A child whose transform is not a rect transform fails the cast and is left out, so the flips
    // neither touch it nor go on to what lies below it.
    for (int32_t i = 0; i < count; ++i)
        if (Ref<RectTransform> child = SR::As<RectTransform>(Ref<SR::Object>(rect.GetChild(i))))
            children.push_back(std::move(child));
    return children;
}
} // namespace

// Mirrors the layout along one axis, 0 for x and 1 for y, through pivot, position and anchors. The
// size is left alone, since mirroring does not change it. Flipping twice restores the values, up
// to rounding.
void RectTransformUtility::FlipLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (!rect)
        return;
    // Children are flipped with keepPositioning false whatever the caller chose: that choice holds
    // for the outermost rectangle only, and its contents are mirrored in full.
    if (recursive)
        for (const Ref<RectTransform>& child : RectChildren(*rect))
            FlipLayoutOnAxis(child, axis, false, true);
    Vector2 pivot = rect->get_pivot();
    // The pivot is a fraction of the rectangle, so its mirror image is the rest up to 1: 0.2
    // becomes 0.8.
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    // From here on the steps would move the rectangle within its parent, so a caller that keeps
    // the positioning gets the new pivot only.
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Saved because anchorMin is overwritten before anchorMax is worked out. The two swap roles in
    // the mirror: 0.1 and 0.4 become 0.6 and 0.9, with the minimum still the smaller one. Without
    // the saved value the maximum would come out as 1 - 0.6 = 0.4.
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// Swaps the x and y of the layout, so that a row becomes a column. The size is swapped too, which
// FlipLayoutOnAxis has no need to do.
void RectTransformUtility::FlipLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive)
{
    if (!rect)
        return;
    // As in FlipLayoutOnAxis, the children are transposed in full even when the outermost
    // rectangle keeps its positioning.
    if (recursive)
        for (const Ref<RectTransform>& child : RectChildren(*rect))
            FlipLayoutAxes(child, false, true);
    // Pivot and size describe the rectangle itself and change in either case; a size delta of
    // (200, 50) becomes (50, 200).
    rect->set_pivot(GetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    // Position and anchors tie the rectangle to its parent and are swapped only when the
    // positioning is not kept. Each vector is exchanged within itself, so no old value has to be
    // saved as in the axis flip.
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}
} // namespace OrvexEngine
