#pragma once

// A level for the mechanism tests: one field of 64 x 16 pixels on as many
// world units (ground in the lower half, empty space above), the managers
// started as a level starts them, energy pairs placed on pixels with small
// search areas, and frames that run the physics frame's yellow step and the
// logic updates of the objects a test hands over, at a fixed frame time.

#include <string>
#include <vector>

#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"

namespace MechanismTesting
{
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

class MechanismScene
{
public:
    explicit MechanismScene(int pairs = 1);

    // Puts a pair on pixels and makes it ready, as the level's logic start does;
    // the generator may reach only the pair's receiver.
    void Place(int pair, Vector2 generatorPixel, Vector2 receiverPixel);
    // A yellow stroke between two pixels.
    void Paint(int x0, int y0, int x1, int y1);
    // One eraser stamp at a pixel.
    void Erase(int x, int y);
    // One frame: the clock moves, the yellow budget starts again, then every
    // generator and every logic object given updates, in that order.
    void Frame(const std::vector<Ref<QZ_Logic>>& logic = {});
    // Frames until the pair's receiver is powered; -1 when it is not within the limit.
    int FramesUntilConnected(int pair, int limit = 200);

    static constexpr float kFrameTime = 1.0f / 30.0f;

    TerrainTesting::TerrainScene scene;
    Ref<QZ_Terrain> field;
    std::vector<Ref<QZ_EnergyGenerator>> generators;
    std::vector<Ref<QZ_EnergyReciever>> receivers;
};
} // namespace MechanismTesting
