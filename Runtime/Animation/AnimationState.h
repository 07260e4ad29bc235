#pragma once

// One clip playing on an Animation component: its unwrapped time and the
// wrapped clip time that is sampled, speed, blend weight with its running
// fade, layer and wrap mode, and the cursor into the clip's events. Owned by
// its Animation; the script side's AnimationState object is kept alive
// through the handle in the record's first word while the state lives.
//
// Wrap modes (the clip's own, or the component's when the clip says 0):
//   0 default   the wrapped time follows the time; stops at the clip's end (start when reversed)
//   1 once      clamped to the clip; stops like 0
//   2 loop      repeats the clip
//   4 ping-pong forward and back
//   8 clamp     clamped, never stops
// A clip of zero length loops and ping-pongs as clamped.

#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Animation;

enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

// The wrapped clip time of t for a clip range and wrap mode (t itself inside [start, stop)).
float WrapAnimationTime(double t, float start, float stop, int wrapMode);

class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 1,
        kEnabled = 2,
        kStopWhenFadedOut = 4,
        kQueuedClone = 8,
        kOwnsCurves = 16,
        kFadeOutBegun = 32,
        kDestroyAtNextUpdate = 64,
        kHasEvents = 128,
        kCursorSearch = 512,
        kCursorNothingFound = 1024,
        kCursorBits = kCursorSearch | kCursorNothingFound,
    };
    // Merged into the owner's dirty flags at its next update.
    enum OwnerDirty : uint32_t
    {
        kDirtyBindings = 1,
        kDirtySort = 2,
    };
    static constexpr float kWeightThreshold = 1e-4f;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, int wrapMode, double timeStamp);

    // ---- Time, speed and enabling -------------------------------------------------
    void SetTime(double t);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    // Enabling a disabled state restarts its time stamp from now, so it does not jump.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void Stop();

    // ---- Weight and fades -------------------------------------------------
    float GetWeight() const { return m_Weight; }
    void SetWeightImmediate(float weight, bool stopWhenDone);
    void FadeTo(float target, float length, bool stopWhenDone);
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    // Weight moved by the fade over dt; completes at once when immediate. True when the fade stopped the state.
    bool UpdateFade(float dt, bool immediate);
    void SetEndFadeLength(float length) { m_EndFadeLength = length; }
    float GetStopTime() const { return m_StopTime; }

    // The time step of one update at the clock time `time`, firing the events
    // the step passes (at the owner's scripts). True when the state stopped.
    bool UpdateAnimationTime(double time, Animation& owner);

    // Walks the clip's events from the cursor towards `target` (clip time) in
    // one direction; segmentStart and offset map a clip time of the stretch
    // back to the unwrapped time (mirrored: the clip time runs against it).
    // False when an event handler changed the state's time.
    bool FireEvents(bool forward, Animation& owner, bool mirrored, float target, float segmentStart, double offset);

    // ---- Final sample of a state that stopped this update ---------------------------
    // Swaps in the wrapped time of the stop and a weight just above the
    // contribution threshold, enabled; EndFinalSample undoes it.
    void BeginFinalSample();
    void EndFinalSample();

    // ---- Record ------------------------------------------------------------
    const std::string& GetName() const { return m_Name; }
    AnimationClip* GetClip() const { return m_Clip; }
    std::pair<float, float> GetClipRange() const { return std::make_pair(m_ClipStart, m_ClipStop); }
    // The clip was reloaded (true: re-read its range and events) or is going (false: forget it).
    void ClipChanged(bool reloaded);
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? uint16_t(m_Flags | flag) : uint16_t(m_Flags & ~flag); }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    int GetEventIndex() const { return m_EventIndex; }
    uint32_t TakeOwnerDirty()
    {
        const uint32_t dirty = m_OwnerDirty;
        m_OwnerDirty = 0;
        return dirty;
    }
    void AddOwnerDirty(uint32_t bits) { m_OwnerDirty |= bits; }
    // Whether it counts in blending: a clip, enabled, weight above the threshold.
    bool Contributes() const { return m_Clip != nullptr && GetEnabled() && m_Weight > kWeightThreshold; }

    // ---- Curve slots (the owner's bound curve indices) ------------------------------
    // One curve of the clip per bound curve index, or null. Kinds follow the
    // bound targets: quaternion, vector or float curves.
    const void* const* GetCurves() const { return m_Curves; }
    // Frees owned slots, then owns count null slots.
    void AllocateCurves(int count);
    void SetCurve(int index, const void* curve) { m_Curves[index] = curve; }
    // A queued clone reads its source's slots until the next rebind.
    void ShareCurves(const AnimationState& source);

    // The script object's handle lives in the record's first word.
    void* GetScriptHandleRecord() { return &m_ScriptHandle; }

private:
    void FreeCurves();
    void RecomputeStopTime();
    bool UpdateFading(float dt);

    ScriptingGCHandle m_ScriptHandle = 0;
    const void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_TimeStamp = 0.0;
    int m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_EndFadeLength = 0.0f;
    float m_FadeTarget = 0.0f;
    uint16_t m_Flags = 0;
    int m_EventIndex = -1;
    uint32_t m_OwnerDirty = kDirtyBindings | kDirtySort;
    int m_WrapMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_SavedWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    float m_ClipStart = 0.0f;
    float m_ClipStop = 1.0f;
    AnimationClip* m_Clip = nullptr;
    std::string m_Name;
    AnimationClipStateList::Node m_ClipLink{this};
};
