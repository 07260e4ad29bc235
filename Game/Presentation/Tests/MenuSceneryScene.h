#pragma once

// The main menu's scenery built in code over a game test world: the magenta
// layer with its sparks, parallax layers in flat colours at depths of their own bands, a field of motes,
// fog puffs around an emitter and a spinning, scrolling sprite, seen by an
// orthographic camera that pans slowly so the layers part. Every random draw
// is seeded, so a frame at a given time is always the same.

#include <memory>
#include <vector>

#include "Game/Tests/GameTestWorld.h"

class AnimatedUV;
class BackgroundMoving;
class QZ_MenuBackgroundMagenta;
class QZ_MovingFoggySpawner;
class QZ_ParticleAmbient;
namespace OrvexEngine
{
class Transform;
}

namespace MenuSceneryTesting
{
using ScriptRuntime::Ref;

struct SceneryCounts
{
    int bands = 3;  // parallax layers, one per depth band
    int motes = 20; // floating motes
    int puffs = 10; // most fog puffs at once
    bool sprite = true;
};

class MenuScenery
{
public:
    // A square screen of `pixels`, one world unit a pixel.
    MenuScenery(int pixels, const SceneryCounts& counts);
    ~MenuScenery();
    MenuScenery(const MenuScenery&) = delete;
    MenuScenery& operator=(const MenuScenery&) = delete;

    // One frame: the clock, the camera's pan, the scenery's logic updates,
    // then the late updates that place the layers.
    void Frame(double dt);
    // Every transform the scenery's logic moves in a frame.
    std::vector<Ref<OrvexEngine::Transform>> MovedTransforms() const;

    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackgroundMagenta> magenta;
    std::vector<Ref<BackgroundMoving>> bands;
    Ref<QZ_ParticleAmbient> motes;
    Ref<QZ_MovingFoggySpawner> fog;
    Ref<AnimatedUV> sprite;

private:
    int m_Pixels;
};
} // namespace MenuSceneryTesting
