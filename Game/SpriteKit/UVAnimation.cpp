/*
 * Keeps the play position in a list of frames and moves it one frame per call, leaving time and
 * drawing to the caller. Reset puts it at the starting end for the direction in playInReverse, so
 * that flag is set first; StepFrame then advances until it returns false. A curFrame of -1 means
 * no position.
 */
#include "Game/SpriteKit/UVAnimation.h"

#include <algorithm>

using ScriptRuntime::Ref;
using namespace SpriteKitRegistration;

ORVEX_SCRIPT_CLASS(UVAnimation, kModule, "", "UVAnimation")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed |
                 ScriptRuntime::ClassAttr::Serializable);
    c.Constructor(&UVAnimation::ScriptConstructor);
    c.Field("name", &UVAnimation::name, kStored);
    c.Field("frames", &UVAnimation::frames, kStored);
    c.Field("framerate", &UVAnimation::framerate, kStored);
    c.Field("loopCycles", &UVAnimation::loopCycles, kStored);
    c.Field("pingPong", &UVAnimation::pingPong, kStored);
    c.Field("index", &UVAnimation::index, kRuntime);
    c.Field("curFrame", &UVAnimation::curFrame, kRuntime);
    c.Field("stepDir", &UVAnimation::stepDir, kRuntime);
    c.Field("numLoops", &UVAnimation::numLoops, kRuntime);
    c.Field("playInReverse", &UVAnimation::playInReverse, kRuntime);
    c.Field("reportedMissingFrame", &UVAnimation::reportedMissingFrame, kRuntime);
    c.Method<&UVAnimation::GetFrameCount>("GetFrameCount");
    c.Method<&UVAnimation::GetCurPosition>("GetCurPosition");
    c.Method<&UVAnimation::SetCurrentFrame>("SetCurrentFrame");
    c.Method<&UVAnimation::Reset>("Reset");
    c.Method<&UVAnimation::PlayInReverse>("PlayInReverse");
}

UVAnimation::~UVAnimation() = default;

void UVAnimation::ScriptConstructor()
{
    framerate = 15.0f;
    stepDir = 1;
    curFrame = -1;
}

int32_t UVAnimation::GetFrameCount() const
{
    return frames ? int32_t(frames.Length()) : 0;
}

void UVAnimation::SetCurrentFrame(int32_t frame)
{
    const int32_t count = GetFrameCount();
    // The empty case is split off because std::clamp needs its upper bound not to be below its
    // lower one.
    curFrame = count == 0 ? -1 : std::clamp(frame, 0, count - 1);
}

void UVAnimation::Reset()
{
    const int32_t count = GetFrameCount();
    stepDir = playInReverse ? -1 : 1;
    numLoops = 0;
    curFrame = count == 0 ? -1 : (playInReverse ? count - 1 : 0);
}

// False means the run is over or there are no frames; curFrame then stays on the last frame shown.
bool UVAnimation::StepFrame()
{
    const int32_t count = GetFrameCount();
    if (count == 0)
        return false;
    const int32_t startDir = playInReverse ? -1 : 1;
    const int32_t next = curFrame + stepDir;
    if (next >= 0 && next < count)
    {
        curFrame = next;
        return true;
    }
    // At an end of the list: a ping-pong turns once per cycle.
    if (pingPong && count > 1 && stepDir == startDir)
    {
        // With three frames, at 2 the direction turns and the next frame is 1, so the end frame is
        // not shown twice.
        stepDir = -stepDir;
        curFrame += stepDir;
        return true;
    }
    // A cycle is over.
    if (loopCycles >= 0 && numLoops >= loopCycles)
        return false;
    // loopCycles counts repeats: 0 plays once, 1 twice, and a negative value never ends.
    ++numLoops;
    if (pingPong && count > 1)
    {
        stepDir = startDir;
        curFrame += stepDir;
    }
    else
        curFrame = startDir > 0 ? 0 : count - 1;
    return true;
}

Ref<OrvexEngine::Sprite> UVAnimation::GetCurrentFrameSprite() const
{
    // Checked again because frames may have been replaced by a shorter list.
    if (curFrame < 0 || curFrame >= GetFrameCount())
        return nullptr;
    Ref<OrvexEngine::Sprite> frame = frames[size_t(curFrame)];
    // A wrapper whose native sprite has been destroyed counts as missing too.
    return frame && frame->GetNativeObject() != nullptr ? frame : nullptr;
}
