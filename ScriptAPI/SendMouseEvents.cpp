/*
 * Finds what lies under the pointer and turns changes between frames into mouse messages.
 * DoSendMouseEvents fills m_CurrentHit, one entry each for GUI, 3D and 2D, by walking the cameras,
 * then passes each entry to SendEventsWith. That method compares it with m_LastHit for enter, over
 * and exit, and uses m_MouseDownHit to tie drags and releases to the object that was pressed.
 * These arrays persist between calls, so EnsureStaticState must run before they are used.
 */
#include "ScriptAPI/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "ScriptAPI/GUILayer.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/Physics.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::SendMouseEvents::HitInfo, "OrvexEngine.dll", "OrvexEngine", "SendMouseEvents/HitInfo")
{
    using HitInfo = OrvexEngine::SendMouseEvents::HitInfo;
    c.Field("target", &HitInfo::target);
    c.Field("camera", &HitInfo::camera);
    c.Method<&HitInfo::SendMessage>("SendMessage");
    c.Method<&HitInfo::Compare>("Compare");
    c.Method<&HitInfo::op_Implicit>("op_Implicit");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SendMouseEvents, "OrvexEngine.dll", "OrvexEngine", "SendMouseEvents")
{
    using OrvexEngine::SendMouseEvents;
    constexpr uint32_t kPrivateStatic = SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Sealed);
    c.StaticField("m_LastHit", &SendMouseEvents::m_LastHit, kPrivateStatic);
    c.StaticField("m_MouseDownHit", &SendMouseEvents::m_MouseDownHit, kPrivateStatic);
    c.StaticField("m_CurrentHit", &SendMouseEvents::m_CurrentHit, kPrivateStatic);
    c.StaticField("m_MouseRayHits2D", &SendMouseEvents::m_MouseRayHits2D, kPrivateStatic);
    c.StaticField("m_Cameras", &SendMouseEvents::m_Cameras, kPrivateStatic);
    // Private to scripts, although the C++ declaration is public.
    c.Method<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents", SR::MethodAttr::Private);
    c.Method<&SendMouseEvents::SendEvents>("SendEvents", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace SendMouseEventsCpp
{
// Must cover the m_HitIndex constants 0 to 2, which index the arrays of this length.
constexpr int32_t kSlotCount = 3;
// The value 4 is 1 << 2, so it masks out layer 2.
constexpr int32_t kIgnoreRaycastLayerBit = 4;

// Callers check LiveHit first, because SendMessage raises on a null target.
void Send(const SendMouseEvents::HitInfo& hit, const char* message)
{
    hit.SendMessage(SR::String::FromUtf8(message));
}

// A null reference is dead without asking the engine; most refs met per
// frame (no render target, no GUI element, no rigidbody) are null.
template <class T>
bool Alive(const Ref<T>& object)
{
    return object && OrvexEngine::Object::op_Implicit(object);
}

// The same reference (both null, most frames) is always equal to itself.
template <class T>
bool Same(const Ref<T>& lhs, const Ref<T>& rhs)
{
    return lhs.Get() == rhs.Get() || OrvexEngine::Object::op_Equality(lhs, rhs);
}

// HitInfo's Compare and op_Implicit without copying the hits.
bool SameHit(const SendMouseEvents::HitInfo& lhs, const SendMouseEvents::HitInfo& rhs)
{
    // The camera counts too: the same object seen through another camera is a different hit and
    // gets an exit followed by an enter.
    return Same(lhs.target, rhs.target) && Same(lhs.camera, rhs.camera);
}

bool LiveHit(const SendMouseEvents::HitInfo& hit)
{
    return Alive(hit.target) && Alive(hit.camera);
}

// With other clear flags the earlier cameras' picture stays visible, so their hits are kept as
// well.
bool ClearsScreen(const Camera& camera)
{
    const CameraClearFlags flags = camera.get_clearFlags();
    return flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
}
} // namespace SendMouseEventsCpp

using namespace SendMouseEventsCpp;

void SendMouseEvents::HitInfo::SendMessage(Ref<SR::String> name) const
{
    // Tests only for a null reference, not whether the object is still alive.
    if (!target)
        SR::RaiseNullReferenceException();
    target->SendMessage(name, nullptr, int32_t(SendMessageOptions::DontRequireReceiver));
}

bool SendMouseEvents::HitInfo::Compare(HitInfo lhs, HitInfo rhs)
{
    return SameHit(lhs, rhs);
}

bool SendMouseEvents::HitInfo::op_Implicit(HitInfo hit)
{
    return LiveHit(hit);
}

void SendMouseEvents::EnsureStaticState()
{
    // m_LastHit stands for all four arrays, since they are made together. m_Cameras is left out
    // because its length follows the camera count.
    if (m_LastHit)
        return;
    m_LastHit = SR::ArrayRef<HitInfo>::New(kSlotCount);
    m_MouseDownHit = SR::ArrayRef<HitInfo>::New(kSlotCount);
    m_CurrentHit = SR::ArrayRef<HitInfo>::New(kSlotCount);
    // One element limits the 2D query to a single hit, which is why its result is compared with 1.
    m_MouseRayHits2D = SR::ArrayRef<RaycastHit2D>::New(1);
}

void SendMouseEvents::DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras)
{
    EnsureStaticState();
    const Vector3 p = Input::get_mousePosition();
    const int32_t n = Camera::get_allCamerasCount();
    // Reallocated only when the number of cameras changes, so a steady scene reuses the array each
    // frame.
    if (!m_Cameras || int32_t(m_Cameras.Length()) != n)
        m_Cameras = SR::ArrayRef<Ref<Camera>>::New(size_t(n));
    Camera::GetAllCameras(m_Cameras);
    // Empties the slots so that a hit from the previous frame cannot pass for a current one.
    for (int32_t i = 0; i < kSlotCount; ++i)
        m_CurrentHit[size_t(i)] = HitInfo{};

    // When the mouse is already used the slots stay empty: objects hovered before get their exit
    // message, while a pressed object still receives drag and release.
    if (mouseUsed == 0 && n > 0)
        for (size_t index = 0; index < m_Cameras.Length(); ++index)
        {
            Ref<Camera> c = m_Cameras[index];
            if (!Alive(c) || (skipRTCameras != 0 && Alive(c->get_targetTexture())))
                continue;
            if (!c->get_pixelRect().Contains(Vector2(p.x, p.y)))
                continue;

            Ref<GUILayer> layer = c->GetComponent<GUILayer>();
            // A camera with a live GUI layer overwrites the GUI slot even when it hits nothing;
            // one without leaves the earlier result.
            if (Alive(layer))
            {
                Ref<GUIElement> element = layer->HitTest(p);
                m_CurrentHit[0] = Alive(element) ? HitInfo{element->get_gameObject(), c} : HitInfo{};
            }

            // Comes after the GUI test, so an event mask of 0 turns off only the physics slots.
            if (c->get_eventMask() == 0)
                continue;
            const Ray ray = c->ScreenPointToRay(p);
            const float z = ray.get_direction().z;
            // Stretches the clip range by the ray's z component: near 1, far 101 and z 0.5 give
            // 200. A z near 0 would make the division blow up, so the ray is unbounded then.
            const float maxDistance = Mathf::Approximately(0.0f, z)
                                          ? std::numeric_limits<float>::infinity()
                                          : std::fabs((c->get_farClipPlane() - c->get_nearClipPlane()) / z);
            // A layer must be both drawn by the camera and enabled for events to be hit.
            const int32_t mask = c->get_cullingMask() & c->get_eventMask() & ~kIgnoreRaycastLayerBit;

            RaycastHit hit{};
            if (Physics::Raycast(ray, hit, maxDistance + 1.0f, mask))
            {
                Ref<Rigidbody> body = hit.get_rigidbody();
                // The rigidbody's object takes precedence, so a collider on a child reports to the
                // body that owns it.
                m_CurrentHit[1] =
                    Alive(body) ? HitInfo{body->get_gameObject(), c} : HitInfo{hit.get_collider()->get_gameObject(), c};
            }
            else if (ClearsScreen(*c))
                m_CurrentHit[1] = HitInfo{};

            if (Physics2D::GetRayIntersectionNonAlloc(ray, m_MouseRayHits2D, maxDistance, mask) == 1)
            {
                const RaycastHit2D& hit2D = m_MouseRayHits2D[0];
                Ref<Rigidbody2D> body = hit2D.get_rigidbody();
                if (Alive(body))
                    m_CurrentHit[2] = HitInfo{body->get_gameObject(), c};
                else if (Alive(hit2D.get_collider()))
                    m_CurrentHit[2] = HitInfo{hit2D.get_collider()->get_gameObject(), c};
            }
            else if (ClearsScreen(*c))
                m_CurrentHit[2] = HitInfo{};
        }

    // No message can press or release the button: it is read once for the slots.
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        // A copy, so the hit stays fixed while message handlers run, whatever happens to
        // m_CurrentHit.
        const HitInfo hit = m_CurrentHit[size_t(i)];
        SendEventsWith(size_t(i), hit, down, held);
    }
}

// Reads the button itself, for a caller that has only a hit. The index must be 0 to 2.
void SendMouseEvents::SendEvents(int32_t i, HitInfo hit)
{
    EnsureStaticState();
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    SendEventsWith(size_t(i), hit, down, held);
}

// Handles the button first, then hovering. Press on A, move to B and release: A gets OnMouseDown,
// OnMouseDrag while held, and OnMouseUp, but no OnMouseUpAsButton, as the release was over B.
void SendMouseEvents::SendEventsWith(size_t slot, const HitInfo& hit, bool down, bool held)
{
    if (down)
    {
        if (LiveHit(hit))
        {
            m_MouseDownHit[slot] = hit;
            Send(m_MouseDownHit[slot], kMouseDownMessage);
        }
    }
    else if (held)
    {
        // Drags go to the pressed object, wherever the pointer is now.
        if (LiveHit(m_MouseDownHit[slot]))
            Send(m_MouseDownHit[slot], kMouseDragMessage);
    }
    else if (LiveHit(m_MouseDownHit[slot]))
    {
        // The click is sent before OnMouseUp, and the slot is cleared only after both, since both
        // read it.
        if (SameHit(hit, m_MouseDownHit[slot]))
            Send(m_MouseDownHit[slot], kMouseUpAsButtonMessage);
        Send(m_MouseDownHit[slot], kMouseUpMessage);
        m_MouseDownHit[slot] = HitInfo{};
    }

    // Moving from A to B sends exit to A before enter and over to B. On later frames with the same
    // hit, B gets only over.
    if (!SameHit(hit, m_LastHit[slot]))
    {
        if (LiveHit(m_LastHit[slot]))
            Send(m_LastHit[slot], kMouseExitMessage);
        if (LiveHit(hit))
        {
            Send(hit, kMouseEnterMessage);
            Send(hit, kMouseOverMessage);
        }
    }
    else if (LiveHit(hit))
        Send(hit, kMouseOverMessage);
    // Stored last, because the comparison and the exit message above need the previous hit.
    m_LastHit[slot] = hit;
}
} // namespace OrvexEngine
