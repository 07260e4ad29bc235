/*
 * Moves one clip's playback forward and keeps its clip time, blend weight and event cursor in
 * step. An update turns the clock difference into a time step, wraps the new time into the clip
 * range, fires the events passed on the way, and then runs the fade, which may stop the state.
 * Event handlers run in the middle of that step and may change time or speed, so the event walk
 * reports whether the rest of the step still applies. The cursor bits in the flags carry this
 * between calls: search alone means look the position up again, nothing-found alone means no event
 * lies ahead, and both together mean paused at an event. Range, wrap mode and speed together
 * determine the stop time, so each setter of one of them recomputes it.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEventDelivery.h"
#include "Runtime/Animation/Internal/AnimationConstants.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
using AnimationInternal::kInfinity;
using AnimationInternal::kNoFadeLength;

int SpeedSign(float speed)
{
    return speed > 0.0f ? 1 : (speed < 0.0f ? -1 : 0);
}

bool StopsByTime(int wrapMode)
{
    return wrapMode == kWrapDefault || wrapMode == kWrapOnce;
}

// Which pass of ping-pong (or loop) the unwrapped time is in; 0 for a clip of no length.
double PassOf(double t, float start, float stop)
{
    // With a clip from 1 to 3, time 6 gives floor(5 / 2) = pass 2, and time 0 gives pass -1.
    const double length = double(stop) - double(start);
    return length > 0.0 ? std::floor((t - start) / length) : 0.0;
}

bool IsOdd(double pass)
{
    // The absolute value is needed because fmod keeps the sign: pass -1 would give -1 and count as
    // even.
    return std::fmod(std::fabs(pass), 2.0) == 1.0;
}
} // namespace

float WrapAnimationTime(double t, float start, float stop, int wrapMode)
{
    // The stop itself is excluded, so t == stop goes on to the mode: a loop returns start there, a
    // clamp returns stop.
    if (t >= start && t < stop)
        return float(t);
    const double length = double(stop) - double(start);
    const bool clamp = wrapMode == kWrapOnce || wrapMode == kWrapClampForever ||
                       // Without length there is nothing to repeat: a loop or ping-pong holds still.
                       ((wrapMode == kWrapLoop || wrapMode == kWrapPingPong) && !(length > 0.0));
    if (clamp)
        return float(t < start ? start : (t > stop ? stop : t));
    // Floor rather than truncation keeps negative times in range: for a clip from 1 to 3, time 6
    // gives 1 + 5 - 4 = 2, and time 0 gives 1 - 1 + 2 = 2.
    if (wrapMode == kWrapLoop)
        return float(start + (t - start) - length * std::floor((t - start) / length));
    if (wrapMode == kWrapPingPong)
    {
        // r is the position in a full there-and-back period, shifted to run from -length to
        // length, so its absolute value is the distance from the clip's end. For a clip from 0 to
        // 2, time 2.5 gives r = 0.5 and clip time 1.5.
        const double r = (t - start) - 2.0 * length * std::floor((t - start) / (2.0 * length)) - length;
        return float(start + (length - std::fabs(r)));
    }
    // The default mode is not limited here and can run past the clip; the stop time ends it in
    // UpdateFading.
    return float(t);
}

AnimationState::AnimationState()
{
    ORVEX_ASSERT(GetScriptHandleRecord() == static_cast<void*>(this), "the script handle must be the first word");
}

AnimationState::~AnimationState()
{
    // Leaves the clip's list of states first, so the clip keeps no link to a destroyed state.
    m_ClipLink.Unlink();
    FreeCurves();
    ReleaseManagedHandleObject(&m_ScriptHandle);
}

void AnimationState::FreeCurves()
{
    // Slots taken over by ShareCurves belong to the source state, so only the pointer is dropped.
    if (m_Curves != nullptr && HasFlag(kOwnsCurves))
        ORVEX_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::AllocateCurves(int count)
{
    FreeCurves();
    if (count <= 0)
        return;
    m_Curves = static_cast<const void**>(ORVEX_MALLOC(kMemAnimation, sizeof(void*) * size_t(count)));
    for (int i = 0; i < count; ++i)
        m_Curves[i] = nullptr;
    SetFlag(kOwnsCurves, true);
}

void AnimationState::ShareCurves(const AnimationState& source)
{
    FreeCurves();
    // The ownership flag stays off after FreeCurves, so the source must keep its slots for as long
    // as this state reads them.
    m_Curves = source.m_Curves;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, int wrapMode, double timeStamp)
{
    m_Clip = clip;
    m_ClipStart = 0.0f;
    m_ClipStop = 1.0f;
    SetFlag(kHasEvents, false);
    if (clip != nullptr)
    {
        clip->GetLegacyStates().PushBack(m_ClipLink);
        // Reads the range and event flag from the clip, replacing the 0 to 1 defaults. The stop
        // time it sets still uses the old wrap mode and is recomputed by SetWrapMode below.
        ClipChanged(true);
    }
    m_Name = name;
    m_Weight = 0.0f;
    m_TimeStamp = timeStamp;
    m_Layer = 0;
    m_Speed = m_EffectiveSpeed = 1.0f;
    m_EndFadeLength = 0.0f;
    m_EventIndex = -1;
    m_Flags = uint16_t(m_Flags & ~(kFading | kEnabled | kStopWhenFadedOut | kQueuedClone | kFadeOutBegun |
                                   kDestroyAtNextUpdate | kCursorBits));
    m_Flags |= kCursorSearch;
    m_Time = 0.0;
    // Has to follow the range and speed assignments, since the stop time is derived from both.
    SetWrapMode(wrapMode);
    m_WrappedTime = WrapAnimationTime(0.0, m_ClipStart, m_ClipStop, m_WrapMode);
    m_OwnerDirty = kDirtyBindings | kDirtySort;
}

void AnimationState::ClipChanged(bool reloaded)
{
    if (!reloaded)
    {
        m_ClipLink.Unlink();
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    else if (m_Clip != nullptr)
    {
        const std::pair<float, float> range = m_Clip->GetRange();
        m_ClipStart = range.first;
        m_ClipStop = range.second;
        SetFlag(kHasEvents, m_Clip->HasAnimationEvents());
        RecomputeStopTime();
    }
    // Needed in both cases, as the bound slots refer to curves of the clip.
    m_OwnerDirty |= kDirtyBindings;
}

void AnimationState::RecomputeStopTime()
{
    // Reversed playback ends at the clip's start: a clip from 0 to 2 at speed -1 stops at 0. Modes
    // that never stop get an infinity in the direction of travel.
    if (StopsByTime(m_WrapMode))
        m_StopTime = m_Speed >= 0.0f ? m_ClipStop : m_ClipStart;
    else
        m_StopTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapAnimationTime(m_Time, m_ClipStart, m_ClipStop, m_WrapMode);
    RecomputeStopTime();
}

void AnimationState::SetTime(double t)
{
    m_Time = t;
    m_WrappedTime = WrapAnimationTime(t, m_ClipStart, m_ClipStop, m_WrapMode);
    m_Flags = uint16_t((m_Flags & ~kCursorBits) | kCursorSearch);
}

void AnimationState::SetSpeed(float speed)
{
    // Both bits are set by FireEvents when a handler brought the speed to 0. The cursor still
    // names the event that fired, so without the step below it would fire again on resuming.
    if ((m_Flags & kCursorBits) == kCursorBits && speed != 0.0f)
    {
        // Paused at an event: resume past it, in the new direction of travel through the clip.
        int direction = SpeedSign(speed);
        // In an odd pass the clip time runs against the unwrapped time, so positive speed moves to
        // lower event indices.
        if (m_WrapMode == kWrapPingPong && IsOdd(PassOf(m_Time, m_ClipStart, m_ClipStop)))
            direction = -direction;
        m_Flags = uint16_t(m_Flags & ~kCursorBits);
        m_EventIndex += direction;
    }
    else if (SpeedSign(m_Speed) != SpeedSign(speed))
        m_Flags = uint16_t((m_Flags & ~kCursorBits) | kCursorSearch);
    m_Speed = m_EffectiveSpeed = speed;
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !GetEnabled())
        m_TimeStamp = GetAnimationTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::Stop()
{
    // Tested before the enabled flag is cleared, so a clone that is already disabled is not marked
    // here.
    if (GetEnabled() && HasFlag(kQueuedClone))
        SetFlag(kDestroyAtNextUpdate, true);
    SetFlag(kEnabled, false);
    m_Time = 0.0;
    m_WrappedTime = WrapAnimationTime(0.0, m_ClipStart, m_ClipStop, m_WrapMode);
    m_Flags = uint16_t(m_Flags & ~(kFading | kStopWhenFadedOut));
    m_Flags = uint16_t((m_Flags & ~kCursorBits) | kCursorSearch);
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenDone)
{
    m_Weight = weight;
    m_Flags = uint16_t(m_Flags & ~(kFading | kFadeOutBegun));
    SetFlag(kStopWhenFadedOut, stopWhenDone);
}

void AnimationState::FadeTo(float target, float length, bool stopWhenDone)
{
    // Weight per second: from 0.25 to 1 over 0.5 seconds gives 1.5. A length at or below the limit
    // gives a speed so steep that the next ordinary step completes the fade.
    float speed = length > kNoFadeLength ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // A fade already heading (faster) for the same weight keeps its speed.
    if (IsFading() && std::fabs(m_FadeTarget - target) < kWeightThreshold && std::fabs(m_FadeSpeed) > std::fabs(speed))
        speed = m_FadeSpeed;
    // At speed 0, with the weight already at its target, UpdateFade would never see the target
    // passed and the fade would not end.
    if (std::fabs(speed) < kWeightThreshold)
        speed = 100000.0f;
    m_FadeSpeed = speed;
    m_FadeTarget = target;
    SetFlag(kFading, true);
    SetFlag(kStopWhenFadedOut, stopWhenDone);
    SetFlag(kFadeOutBegun, false);
}

bool AnimationState::UpdateFade(float dt, bool immediate)
{
    m_Weight += m_FadeSpeed * dt;
    // The target must be passed, not just reached; the overshoot is then cut back, so 0.9 moving
    // at 1 per second for 0.2 seconds ends at 1, not 1.1.
    const bool done = immediate || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) ||
                      (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!done)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags = uint16_t(m_Flags & ~(kFading | kFadeOutBegun));
    if (!HasFlag(kStopWhenFadedOut))
        return false;
    // Stop rewinds the wrapped time, so the point where the clip ended is kept first for
    // BeginFinalSample.
    m_SavedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    if (!HasFlag(kFadeOutBegun) && StopsByTime(m_WrapMode))
    {
        // The end of a clip that stops is a fade-out of the end fade length,
        // which has been running for as long as the time is past its start:
        // that much of the step, and no more.
        const double over = m_Speed >= 0.0f ? m_Time - (double(m_StopTime) - m_EndFadeLength)
                                            : (double(m_StopTime) + m_EndFadeLength) - m_Time;
        if (over > 0.0)
        {
            FadeTo(0.0f, m_EndFadeLength, true);
            // Must come after FadeTo, which clears this flag. It keeps later updates from starting
            // the end fade again.
            SetFlag(kFadeOutBegun, true);
            return UpdateFade(float(over), m_EndFadeLength == 0.0f);
        }
    }
    return IsFading() && UpdateFade(dt, false);
}

bool AnimationState::UpdateAnimationTime(double time, Animation& owner)
{
    const float dt = float(time - m_TimeStamp);
    m_TimeStamp = time;
    // A paused state skips time and events, but its fade still advances by dt.
    const float delta = m_EffectiveSpeed * dt;
    if (delta != 0.0f)
    {
        const double oldTime = m_Time;
        const float oldWrapped = m_WrappedTime;
        m_Time += delta;
        // Not wrapped, so the loop case can tell from it whether the step crossed an end of the
        // clip.
        const float candidate = oldWrapped + delta;
        const bool forward = m_EffectiveSpeed >= 0.0f;
        const bool events = HasFlag(kHasEvents) && m_Clip != nullptr;
        const float start = m_ClipStart;
        const float stop = m_ClipStop;
        float wrapped = candidate;
        // False once a handler changed the time: the rest of the step's events are skipped.
        bool walk = true;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            if (events)
                walk = FireEvents(forward, owner, false, candidate, oldWrapped, oldTime);
            break;
        case kWrapOnce:
        case kWrapClampForever:
            wrapped = WrapAnimationTime(m_Time, start, stop, m_WrapMode);
            if (events)
                walk = FireEvents(forward, owner, false, candidate, oldWrapped, oldTime);
            break;
        case kWrapLoop:
            wrapped = WrapAnimationTime(m_Time, start, stop, m_WrapMode);
            if (!(stop > start))
                break;
            if (candidate >= stop)
            {
                // A crossing is walked in two stretches. For a clip from 0 to 2 at 1.5 with a step
                // of 1, events up to 2 fire first, then those from 0 to 0.5.
                if (events && (walk = FireEvents(true, owner, false, stop, oldWrapped, oldTime)))
                {
                    m_EventIndex = 0;
                    m_Flags = uint16_t(m_Flags & ~kCursorBits);
                    walk = FireEvents(true, owner, false, wrapped, start, m_Time - (wrapped - start));
                }
            }
            else if (candidate < start)
            {
                if (events && (walk = FireEvents(false, owner, false, start, oldWrapped, oldTime)))
                {
                    m_EventIndex = int(m_Clip->GetEvents().size()) - 1;
                    m_Flags = uint16_t(m_Flags & ~kCursorBits);
                    walk = FireEvents(false, owner, false, wrapped, stop, m_Time + (stop - wrapped));
                }
            }
            else if (events)
                walk = FireEvents(forward, owner, false, candidate, oldWrapped, oldTime);
            break;
        case kWrapPingPong:
        {
            wrapped = WrapAnimationTime(m_Time, start, stop, m_WrapMode);
            if (!events || !(stop > start))
                break;
            const double oldPass = PassOf(oldTime, start, stop);
            const double newPass = PassOf(m_Time, start, stop);
            const bool oldOdd = IsOdd(oldPass);
            const bool newOdd = IsOdd(newPass);
            if (oldPass == newPass)
            {
                // In an odd pass, forward time walks the events backwards.
                walk = FireEvents(forward != oldOdd, owner, oldOdd, wrapped, oldWrapped, oldTime);
                break;
            }
            // The unwrapped time of the turn is where the later of the two passes begins: from
            // pass 0 to 1 in a clip from 0 to 2, that is 2.
            const double turn = double(start) + (double(stop) - start) * std::max(oldPass, newPass);
            const AnimationClip::Events& list = m_Clip->GetEvents();
            const int count = int(list.size());
            if (forward == newOdd)
            {
                // Now running backwards through the clip: up to the end, turn, then down.
                if ((walk = FireEvents(true, owner, oldOdd, stop, oldWrapped, oldTime)))
                {
                    // An event exactly at the end has already fired on the way up, so the way down
                    // begins with the one before it.
                    m_EventIndex = count - 1;
                    if (count > 0 && list[count - 1].time == stop)
                        m_EventIndex = count - 2;
                    m_Flags = uint16_t(m_Flags & ~kCursorBits);
                    walk = FireEvents(false, owner, newOdd, wrapped, stop, turn);
                }
            }
            else if ((walk = FireEvents(false, owner, oldOdd, start, oldWrapped, oldTime)))
            {
                // Now running forwards: down to the start, turn, then up.
                m_EventIndex = count > 0 && list[0].time == start ? 1 : 0;
                m_Flags = uint16_t(m_Flags & ~kCursorBits);
                walk = FireEvents(true, owner, newOdd, wrapped, start, turn);
            }
            break;
        }
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        // When a handler changed the time, the wrapped time it left must not be overwritten.
        if (walk)
            m_WrappedTime = wrapped;
    }
    return UpdateFading(dt);
}

bool AnimationState::FireEvents(bool forward, Animation& owner, bool mirrored, float target, float segmentStart,
                                double offset)
{
    if (m_Clip == nullptr)
        return true;
    const AnimationClip::Events& events = m_Clip->GetEvents();
    const int startSign = SpeedSign(m_EffectiveSpeed);
    const float startWrapped = m_WrappedTime;
    // Finds the nearest event at or ahead of the wrapped time in the walking direction, which
    // relies on the list being ordered by time.
    if ((m_Flags & kCursorBits) == kCursorSearch)
    {
        int found = -1;
        const int count = int(events.size());
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[i].time >= m_WrappedTime)
                    found = i;
        }
        else
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (events[i].time <= m_WrappedTime)
                    found = i;
        m_Flags = uint16_t(m_Flags & ~kCursorBits);
        if (found >= 0)
            m_EventIndex = found;
        else
            m_Flags |= kCursorNothingFound;
    }
    // Nothing ahead, or paused at an event: the cursor stays where it is.
    if (m_EventIndex < 0 || (m_Flags & kCursorBits) != 0)
        return true;
    while (m_EventIndex >= 0 && m_EventIndex < int(events.size()))
    {
        AnimationEvent& event = m_Clip->GetEvents()[m_EventIndex];
        const float t = event.time;
        // An event exactly at the target still fires; the first one beyond it stays under the
        // cursor for the next step.
        if ((forward && t > target) || (!forward && t < target))
            return true;
        FireAnimationEvent(event, this, owner);
        // The search bit was clear before the call, so finding it set means the handler used
        // SetTime, Stop or a change of speed sign.
        if ((m_Flags & kCursorBits) == kCursorSearch)
        {
            // A handler that only turned the state around continues from the event.
            if (SpeedSign(m_EffectiveSpeed) != startSign && m_WrappedTime == startWrapped)
            {
                // With offset 5 and segment start 1, an event at 1.5 maps to time 5.5, or to 4.5
                // when mirrored.
                m_Time = mirrored ? offset - (double(t) - segmentStart) : offset + (double(t) - segmentStart);
                m_WrappedTime = t;
                if (m_EffectiveSpeed == 0.0f)
                    m_Flags |= kCursorBits;
                else
                {
                    // Steps back from the event just fired, so the reversed walk does not fire it
                    // again.
                    m_EventIndex += forward ? -1 : 1;
                    m_Flags = uint16_t(m_Flags & ~kCursorBits);
                }
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
        if (m_EventIndex < 0)
            return true;
    }
    return true;
}

void AnimationState::BeginFinalSample()
{
    // Exchanging rather than copying keeps the rewound time, which the same swap in EndFinalSample
    // restores; the two calls must therefore be paired.
    std::swap(m_WrappedTime, m_SavedWrappedTime);
    m_SavedWeight = m_Weight;
    // Contributes needs a weight strictly above 1e-4, so this is just enough to be sampled with
    // almost no influence on a blend.
    m_Weight = 1.0001e-4f;
    SetFlag(kEnabled, true);
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_SavedWrappedTime);
    m_Weight = m_SavedWeight;
    SetFlag(kEnabled, false);
}
