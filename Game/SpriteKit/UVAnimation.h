#pragma once

// One animation of a packed sprite: a named list of frames (engine Sprites of
// the sprite's atlas) shown at `framerate` frames per second.
//
// A cycle runs the frames first to last (last to first when played in
// reverse); with `pingPong` it turns at the far end and comes back, without
// showing the turning frame twice. `loopCycles` more cycles follow the first
// (-1: for ever); a looping ping-pong goes on from the frame it came back to,
// again without repeating it. A finite animation ends on the frame its last
// cycle ended on.

#include "Game/SpriteKit/SpriteKitRegistration.h"
#include "ScriptAPI/Sprite.h"

class UVAnimation final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(UVAnimation, ScriptRuntime::Object)
public:
    // Stored.
    ScriptRuntime::Ref<ScriptRuntime::String> name;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::Sprite>> frames;
    float framerate;    // frames per second; 0 or less holds the first frame
    int32_t loopCycles; // cycles after the first; -1 loops for ever
    bool pingPong;

    // Run time.
    int32_t index; // position in the owning sprite's list
    int32_t curFrame;
    int32_t stepDir; // +1 forward, -1 backward
    int32_t numLoops;
    bool playInReverse;
    bool reportedMissingFrame;

    ~UVAnimation() override;
    void ScriptConstructor();

    int32_t GetFrameCount() const;
    int32_t GetCurPosition() const { return curFrame < 0 ? 0 : curFrame; }
    // Clamped into the frame range.
    void SetCurrentFrame(int32_t frame);
    // Back to the frame a run starts on (the first, or the last in reverse).
    void Reset();
    void PlayInReverse(bool reverse) { playInReverse = reverse; }
    // The next frame of the run: false (the frame unchanged) once a finite
    // animation has played out.
    bool StepFrame();
    // The frame's picture, or null (missing or destroyed).
    ScriptRuntime::Ref<OrvexEngine::Sprite> GetCurrentFrameSprite() const;
    float GetFramePeriod() const { return framerate > 0.0f ? 1.0f / framerate : 0.0f; }
};
