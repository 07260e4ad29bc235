/*
 * Collects the graphics of one canvas that lie under a pointer and appends a result for each one
 * that passes the facing and blocking checks. The member Raycast rejects pointers outside the
 * view, works out how far the ray gets before a collider stops it, and then asks the static
 * Raycast for candidates. That overload filters the graphics registered for the canvas and sorts
 * them by descending depth, an order the member keeps when it appends. The sorted list and
 * m_RaycastResults are reused between calls, so their contents last only until the next raycast.
 */
#include "ScriptAPI/UI/GraphicRaycaster.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "ScriptAPI/Physics.h"
#include "ScriptAPI/Physics2D.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;

namespace
{
// One list shared by all raycasters and never destroyed, so repeated raycasts reuse its memory.
// The static Raycast clears it at the start of its filtering.
std::vector<Graphic*>& SortedGraphics()
{
    static auto* sorted = new std::vector<Graphic*>();
    return *sorted;
}

float Dot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

// Writes the same defaults as the member initialisers in the header, so a changed default has to
// be changed in both places. A mask of -1 has every bit set and therefore selects every layer.
void GraphicRaycaster::ScriptConstructor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    m_BlockingMask = LayerMask{-1};
}

// The component lookup runs on first use and again whenever the cached canvas is no longer alive.
Ref<Canvas> GraphicRaycaster::get_canvas()
{
    if (!IsAlive(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

// Only an overlay canvas reports its real order; the others return the smallest int and so rank
// below it.
int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Ref<Canvas> c = get_canvas();
    if (IsAlive(c) && c->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return c->get_sortingOrder();
    return INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Ref<Canvas> c = get_canvas();
    if (IsAlive(c) && c->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return c->get_renderOrder();
    return INT32_MIN;
}

// A null result means that pointer positions are used directly as screen coordinates. A camera
// canvas without its camera is treated like an overlay, while a world space canvas without one
// falls back to the main camera.
Ref<Camera> GraphicRaycaster::get_eventCamera()
{
    Ref<Canvas> c = get_canvas();
    if (!IsAlive(c) || c->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    Ref<Camera> world = c->get_worldCamera();
    if (c->get_renderMode() == RenderMode::ScreenSpaceCamera && !IsAlive(world))
        return nullptr;
    return IsAlive(world) ? world : Camera::get_main();
}

void GraphicRaycaster::Raycast(const Ref<EventSystems::PointerEventData>& eventData,
                               EventSystems::RaycastResultList& resultAppendList)
{
    Ref<Canvas> c = get_canvas();
    if (!IsAlive(c))
        return;
    const Vector2 p = eventData->position;
    Ref<Camera> camera = get_eventCamera();
    const bool hasCamera = IsAlive(camera);
    Vector2 viewport;
    if (!hasCamera)
        viewport =
            Vector2(p.x / static_cast<float>(Screen::get_width()), p.y / static_cast<float>(Screen::get_height()));
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(Vector3(p.x, p.y, 0.0f));
        viewport = Vector2(v.x, v.y);
    }
    // Both ends of the range count as inside. Without a camera on a screen 1920 wide, a pointer at
    // x 2000 gives about 1.04 and ends the raycast here.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return;

    // With no blocker this stays at the largest float, so the distance check in the loop lets
    // graphics through.
    float hitDistance = std::numeric_limits<float>::max();
    Ray ray{};
    if (hasCamera)
        ray = camera->ScreenPointToRay(Vector3(p.x, p.y, 0.0f));

    const bool overlay = c->get_renderMode() == RenderMode::ScreenSpaceOverlay;
    // Blocking needs the camera's clip range: without an event camera nothing blocks.
    if (!overlay && m_BlockingObjects != BlockingObjects::None && hasCamera)
    {
        // The blocking rays reach only as far as the camera's clip range: planes at 1 and 101 give
        // a length of 100.
        const float dist = camera->get_farClipPlane() - camera->get_nearClipPlane();
        bool hit3D = false, hit2D = false;
        float distance3D = 0.0f, distance2D = 0.0f;
        if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
        {
            // The distance is copied even on a miss; BlockingDistance ignores it unless the hit
            // flag is set.
            RaycastHit hit{};
            hit3D = Physics::Raycast(ray, hit, dist, m_BlockingMask.m_Mask);
            distance3D = hit.m_Distance;
        }
        if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
        {
            const RaycastHit2D hit =
                Physics2D::Raycast(Vector2(ray.m_Origin.x, ray.m_Origin.y),
                                   Vector2(ray.m_Direction.x, ray.m_Direction.y), dist, m_BlockingMask.m_Mask);
            hit2D = static_cast<bool>(hit.m_Collider);
            // The 2D hit gives a fraction of the ray length, so 0.25 on a ray of 100 becomes 25
            // and can be compared with the 3D distance.
            distance2D = hit.m_Fraction * dist;
        }
        hitDistance = BlockingDistance(hit3D, distance3D, hit2D, distance2D);
    }

    // The static overload appends to its list, so results of the last pointer have to go first.
    m_RaycastResults.clear();
    Raycast(c, camera, p, m_RaycastResults);
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    for (Graphic* graphic : m_RaycastResults)
    {
        Ref<GameObject> go = graphic->get_gameObject();
        Ref<Transform> t = graphic->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            // Compares where the graphic faces with where the camera looks, or with the world's z
            // axis if there is no camera. A graphic turned half round the y axis gives a product
            // of -1 and is skipped, as is one seen exactly edge on.
            const Vector3 dir = t->get_rotation() * forward;
            const Vector3 reference = hasCamera ? camera->get_transform()->get_rotation() * forward : forward;
            if (Dot(reference, dir) <= 0.0f)
                continue;
        }
        float distance = 0.0f;
        if (hasCamera && !overlay)
        {
            const Vector3 f = t->get_forward();
            // Distance along the ray to the plane of the graphic. A plane at z 10 facing along z,
            // met by a ray from the origin along z, gives 10 / 1 = 10. A negative value lies
            // behind the ray's origin.
            distance = Dot(f, t->get_position() - ray.m_Origin) / Dot(f, ray.m_Direction);
            if (distance < 0.0f)
                continue;
        }
        // A graphic at exactly the blocker's distance is blocked too.
        if (distance >= hitDistance)
            continue;
        EventSystems::RaycastResult result;
        result.m_GameObject = go;
        result.module = Ref<EventSystems::BaseRaycaster>(this);
        result.distance = distance;
        // The index is the position in the whole list, which may already hold results from before
        // this call.
        result.index = static_cast<float>(resultAppendList.size());
        result.depth = graphic->get_depth();
        result.sortingLayer = c->get_cachedSortingLayerValue();
        result.sortingOrder = c->get_sortingOrder();
        resultAppendList.push_back(result);
    }
}

float GraphicRaycaster::BlockingDistance(bool hit3D, float distance3D, bool hit2D, float distance2D)
{
    float distance = std::numeric_limits<float>::max();
    if (hit3D)
        distance = distance3D;
    // The nearer blocker holds: a 2D hit behind a 3D one does not move the block back.
    if (hit2D)
        distance = std::min(distance, distance2D);
    return distance;
}

void GraphicRaycaster::Raycast(const Ref<Canvas>& canvas, const Ref<Camera>& eventCamera, Vector2 pointerPosition,
                               std::vector<Graphic*>& results)
{
    // A copy: a graphic's own hit test may enable or disable graphics.
    const std::vector<Graphic*> graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    std::vector<Graphic*>& sorted = SortedGraphics();
    sorted.clear();
    for (Graphic* graphic : graphics)
    {
        // The list was copied, so a graphic may have been destroyed by an earlier hit test; the
        // alive check must come before its depth is read.
        if (!IsAlive(static_cast<const OrvexEngine::Object*>(graphic)) || graphic->get_depth() == -1)
            continue;
        // The cheap rectangle test comes first, so a graphic's own Raycast runs only when the
        // pointer is inside its rectangle.
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition,
                                                                eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            sorted.push_back(graphic);
    }
    // Highest depth first. The sort is stable, so graphics of equal depth keep their registry
    // order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Graphic* g1, Graphic* g2) { return g2->get_depth() < g1->get_depth(); });
    results.insert(results.end(), sorted.begin(), sorted.end());
}
} // namespace UI
} // namespace OrvexEngine

namespace UIRC = OrvexEngine::UI;

// Binds the names used by scripts and stored data to the members. FormerlySerializedAs takes no
// field name and belongs to the Field call just before it, so the two must stay together. m_Canvas
// lacks the SerializeField mark because get_canvas can find it again.
ORVEX_SCRIPT_CLASS(UIRC::GraphicRaycaster, "OrvexEngine.dll", "OrvexEngine.UI", "GraphicRaycaster")
{
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_IgnoreReversedGraphics", &UIRC::GraphicRaycaster::m_IgnoreReversedGraphics, SR::FieldAttr::Private,
            stored);
    c.FormerlySerializedAs("ignoreReversedGraphics");
    c.Field("m_BlockingObjects", &UIRC::GraphicRaycaster::m_BlockingObjects, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("blockingObjects");
    c.Field("m_BlockingMask", &UIRC::GraphicRaycaster::m_BlockingMask, SR::FieldAttr::Private, stored);
    c.Field("m_Canvas", &UIRC::GraphicRaycaster::m_Canvas, SR::FieldAttr::Private);
    c.Constructor(&UIRC::GraphicRaycaster::ScriptConstructor);
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UIRC::GraphicRaycaster::get_sortOrderPriority>("get_sortOrderPriority", kVirtual);
    c.Method<&UIRC::GraphicRaycaster::get_renderOrderPriority>("get_renderOrderPriority", kVirtual);
    c.Method<&UIRC::GraphicRaycaster::get_eventCamera>("get_eventCamera", kVirtual);
    c.Method<&UIRC::GraphicRaycaster::get_ignoreReversedGraphics>("get_ignoreReversedGraphics");
    c.Method<&UIRC::GraphicRaycaster::set_ignoreReversedGraphics>("set_ignoreReversedGraphics");
    c.Method<&UIRC::GraphicRaycaster::get_blockingObjects>("get_blockingObjects");
    c.Method<&UIRC::GraphicRaycaster::set_blockingObjects>("set_blockingObjects");
}
