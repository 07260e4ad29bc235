#pragma once

// OrvexEngine.SendMouseEvents: once per frame the player loop turns the
// pointer into messages to the game objects under it. Each camera that holds
// the pointer hit-tests its GUI layer and casts a ray through 3D and 2D
// physics; later cameras override earlier ones, and a camera that clears the
// screen hides what the cameras before it found. Per slot (GUI, 3D, 2D) the
// objects then hear of presses, clicks, drags, releases and the pointer
// arriving, staying and leaving.

#include "ScriptAPI/Camera.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Physics2D.h"

namespace OrvexEngine
{
// The message names, one per role.
inline constexpr const char* kMouseDownMessage = "OnMouseDown";
inline constexpr const char* kMouseUpAsButtonMessage = "OnMouseUpAsButton";
inline constexpr const char* kMouseDragMessage = "OnMouseDrag";
inline constexpr const char* kMouseUpMessage = "OnMouseUp";
inline constexpr const char* kMouseEnterMessage = "OnMouseEnter";
inline constexpr const char* kMouseOverMessage = "OnMouseOver";
inline constexpr const char* kMouseExitMessage = "OnMouseExit";

class SendMouseEvents final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(SendMouseEvents, ScriptRuntime::Object)
public:
    // What a slot hit: both null for nothing.
    struct HitInfo
    {
        ORVEX_SCRIPT_VALUE(HitInfo)
    public:
        Ref<GameObject> target;
        Ref<Camera> camera;

        // To the target, no receiver required; a null target raises.
        void SendMessage(Ref<ScriptRuntime::String> name) const;
        static bool Compare(HitInfo lhs, HitInfo rhs);
        // The target and the camera are both alive.
        static bool op_Implicit(HitInfo hit);
    };

    static constexpr int32_t m_HitIndexGUI = 0;
    static constexpr int32_t m_HitIndexPhysics3D = 1;
    static constexpr int32_t m_HitIndexPhysics2D = 2;

    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
    static void SendEvents(int32_t i, HitInfo hit);

    static inline ScriptRuntime::ArrayRef<HitInfo> m_LastHit;
    static inline ScriptRuntime::ArrayRef<HitInfo> m_MouseDownHit;
    static inline ScriptRuntime::ArrayRef<HitInfo> m_CurrentHit;
    static inline ScriptRuntime::ArrayRef<RaycastHit2D> m_MouseRayHits2D;
    static inline ScriptRuntime::ArrayRef<Ref<Camera>> m_Cameras;

    // The static state, made on the class's first use.
    static void EnsureStaticState();

private:
    // SendEvents with the button's state given.
    static void SendEventsWith(size_t slot, const HitInfo& hit, bool down, bool held);
};
} // namespace OrvexEngine
