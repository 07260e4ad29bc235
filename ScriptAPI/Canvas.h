#pragma once

// OrvexEngine.RectTransform, RectTransformUtility, Canvas, CanvasGroup,
// CanvasRenderer and DrivenRectTransformTracker: what the script-side UI asks
// of the engine's canvases. Accessors reach the native UI classes; corners,
// insets, flips and screen rays are worked out here from those accessors.
// The engine calls Canvas.SendWillRenderCanvases once a frame and
// RectTransform.SendReapplyDrivenProperties by name.

#include <cstdint>
#include <functional>
#include <vector>

#include "ScriptAPI/Camera.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/TextGenerator.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/Transform.h"

namespace OrvexEngine
{
class RectTransform;

enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

// Which rect transform values a driver owns; recorded by nothing in a player.
enum class DrivenTransformProperties : int32_t
{
    None = 0,
    All = -1,
    AnchoredPositionX = 0x2,
    AnchoredPositionY = 0x4,
    AnchorMinX = 0x100,
    AnchorMinY = 0x200,
    AnchorMaxX = 0x400,
    AnchorMaxY = 0x800,
    SizeDeltaX = 0x1000,
    SizeDeltaY = 0x2000,
};

// A delegate's targets, each with an id of its own so that removal finds
// exactly the targets that were combined in (the last run first, as the
// class library's delegates do).
template <class Target>
struct CanvasDelegateTargets
{
    struct Entry
    {
        uint64_t id;
        Target target;
    };
    std::vector<Entry> entries;
};

// The two static events' delegate types.
class WillRenderCanvases final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(WillRenderCanvases, ScriptRuntime::MulticastDelegate)
public:
    using Target = std::function<void()>;
    static Ref<WillRenderCanvases> Create(Target target);
    // a's targets then b's; either may be null.
    static Ref<WillRenderCanvases> Combine(Ref<WillRenderCanvases> a, Ref<WillRenderCanvases> b);
    // Null when nothing is left.
    static Ref<WillRenderCanvases> Remove(Ref<WillRenderCanvases> a, Ref<WillRenderCanvases> b);
    void Invoke();

    CanvasDelegateTargets<Target> m_Targets;
};

class ReapplyDrivenProperties final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(ReapplyDrivenProperties, ScriptRuntime::MulticastDelegate)
public:
    using Target = std::function<void(Ref<RectTransform>)>;
    static Ref<ReapplyDrivenProperties> Create(Target target);
    static Ref<ReapplyDrivenProperties> Combine(Ref<ReapplyDrivenProperties> a, Ref<ReapplyDrivenProperties> b);
    static Ref<ReapplyDrivenProperties> Remove(Ref<ReapplyDrivenProperties> a, Ref<ReapplyDrivenProperties> b);
    void Invoke(Ref<RectTransform> driven);

    CanvasDelegateTargets<Target> m_Targets;
};

class RectTransform final : public Transform
{
    ORVEX_SCRIPT_OBJECT(RectTransform, Transform)
public:
    enum class Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    Rect get_rect() const;
    Vector2 get_anchorMin() const;
    // Each setter stores only a value that differs beyond the tolerance, and
    // then tells the hierarchy the rectangle changed.
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax() const;
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition() const;
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta() const;
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot() const;
    void set_pivot(Vector2 value);

    // Null or shorter than four: an error is logged and nothing is written.
    void GetLocalCorners(ScriptRuntime::ArrayRef<Vector3> fourCornersArray) const;
    void GetWorldCorners(ScriptRuntime::ArrayRef<Vector3> fourCornersArray) const;
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The parent's rectangle size; (0, 0) under a plain transform.
    Vector2 GetParentSize() const;

    static void add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value);
    static void remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> value);
    static void SendReapplyDrivenProperties(Ref<RectTransform> driven);

    void INTERNAL_get_rect(Rect& value) const;
    void INTERNAL_get_anchorMin(Vector2& value) const;
    void INTERNAL_set_anchorMin(Vector2& value);
    void INTERNAL_get_anchorMax(Vector2& value) const;
    void INTERNAL_set_anchorMax(Vector2& value);
    void INTERNAL_get_anchoredPosition(Vector2& value) const;
    void INTERNAL_set_anchoredPosition(Vector2& value);
    void INTERNAL_get_sizeDelta(Vector2& value) const;
    void INTERNAL_set_sizeDelta(Vector2& value);
    void INTERNAL_get_pivot(Vector2& value) const;
    void INTERNAL_set_pivot(Vector2& value);

    static inline Ref<ReapplyDrivenProperties> reapplyDrivenProperties;
};

class Canvas final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(Canvas, Behaviour)
public:
    // The root's mode; a camera canvas without camera reports overlay.
    RenderMode get_renderMode() const;
    bool get_isRootCanvas() const;
    Ref<Camera> get_worldCamera() const;
    // Both read and write the root canvas; NaN and an unchanged value are
    // ignored, anything below 1e-4 is raised to it.
    float get_scaleFactor() const;
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit() const;
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect() const;
    // Index among the canvases drawn on their own; their count otherwise.
    int32_t get_renderOrder() const;
    int32_t get_sortingOrder() const;
    int32_t get_cachedSortingLayerValue() const;
    static Ref<Material> GetDefaultCanvasMaterial();
    static Ref<Material> GetDefaultCanvasTextMaterial();

    static void add_willRenderCanvases(Ref<WillRenderCanvases> value);
    static void remove_willRenderCanvases(Ref<WillRenderCanvases> value);
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }

    static inline Ref<WillRenderCanvases> willRenderCanvases;
};

class CanvasGroup final : public Component
{
    ORVEX_SCRIPT_OBJECT(CanvasGroup, Component)
public:
    bool get_interactable() const;
    bool get_blocksRaycasts() const;
    bool get_ignoreParentGroups() const;
    bool IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera) const;
};

class CanvasRenderer final : public Component
{
    ORVEX_SCRIPT_OBJECT(CanvasRenderer, Component)
public:
    static constexpr int32_t kMaxVertices = 65535;

    void SetColor(Color color);
    Color GetColor() const;
    void set_isMask(bool value);
    // Either may be null.
    void SetMaterial(Ref<Material> material, Ref<Texture> texture);
    // More than 65535 vertices: a warning, and the list is emptied before
    // it is handed over. A null list raises the null-reference exception.
    void SetVertices(Ref<ScriptRuntime::List<UIVertex>> vertices);
    // A size above 65535 warns and sends nothing; else min(size, length).
    void SetVertices(ScriptRuntime::ArrayRef<UIVertex> vertices, int32_t size);
    void Clear();
    // -1 while the renderer is in no canvas.
    int32_t get_absoluteDepth() const;

    void INTERNAL_CALL_SetColor(Color& color);
    void SetVerticesInternal(Ref<ScriptRuntime::Object> vertices);
    void SetVerticesInternalArray(ScriptRuntime::ArrayRef<UIVertex> vertices, int32_t size);
};

class RectTransformUtility final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(RectTransformUtility, ScriptRuntime::Object)
public:
    // Without camera, screen space; a null rect contains every point.
    static bool RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas);
    static Rect PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas);
    // Without camera, from (x, y, -100) along +z.
    static Ray ScreenPointToRay(Ref<Camera> cam, Vector2 screenPos);
    // False (and a zero point) when the ray misses the rectangle's plane.
    static bool ScreenPointToWorldPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam,
                                                   Vector2& localPoint);
    // Children first (without keeping positions) when recursive.
    static void FlipLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive);
    static void FlipLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive);
    static Vector2 GetTransposed(Vector2 input) { return {input.y, input.x}; }

    static bool INTERNAL_CALL_RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2& screenPoint,
                                                           Ref<Camera> cam);
    static void INTERNAL_CALL_PixelAdjustPoint(Vector2& point, Ref<Transform> elementTransform, Ref<Canvas> canvas,
                                               Vector2& output);
};

// Records nothing in a player.
struct DrivenRectTransformTracker
{
    ORVEX_SCRIPT_VALUE(DrivenRectTransformTracker)
public:
    void Add(Ref<Object>, Ref<RectTransform>, DrivenTransformProperties) {}
    void Clear() {}
    uint8_t m_Unused = 0;
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::RenderMode, "OrvexEngine.dll", "OrvexEngine", "RenderMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::DrivenTransformProperties, "OrvexEngine.dll", "OrvexEngine", "DrivenTransformProperties")
ORVEX_SCRIPT_ENUM(OrvexEngine::RectTransform::Edge, "OrvexEngine.dll", "OrvexEngine", "RectTransform/Edge")
ORVEX_SCRIPT_ENUM(OrvexEngine::RectTransform::Axis, "OrvexEngine.dll", "OrvexEngine", "RectTransform/Axis")
