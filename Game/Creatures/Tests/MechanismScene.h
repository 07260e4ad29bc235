#pragma once

// A level for the mechanism tests: one field of 64 x 16 pixels on as many
// world units (ground in the lower half, empty space above, a ceiling of
// the top rows when asked for), the managers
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
    explicit MechanismScene(int pairs = 1, int ceilingRows = 0);

    // From now on each frame also runs the whole physics frame (bodies move,
    // collide with the field and one another) before the logic updates.
    void StartPhysics();

    // Puts a pair on pixels and makes it ready, as the level's logic start does;
    // the generator may reach only the pair's receiver.
    void Place(int pair, Vector2 generatorPixel, Vector2 receiverPixel);
    // A yellow stroke between two pixels.
    void Paint(int x0, int y0, int x1, int y1);
    // One eraser stamp at a pixel.
    void Erase(int x, int y);
    // One frame: the clock moves, the yellow budget starts again, the physics
    // frame runs once started, then every generator and every logic object
    // given updates, in that order.
    void Frame(const std::vector<Ref<QZ_Logic>>& logic = {});
    // Frames until the pair's receiver is powered; -1 when it is not within the limit.
    int FramesUntilConnected(int pair, int limit = 200);

    // A 2 x 2 box at the position, run by the physics frames, with a logic
    // that records how it dies; then frames with the logic given until the
    // box is killed or the limit is reached. How many ran, and the box's
    // highest centre on the way.
    struct CrushRun
    {
        int frames = 0;
        float highest = 0.0f;
        QZ_Logic::Dying death = QZ_Logic::Dying::Fire;
    };
    CrushRun CrushABox(Vector3 at, const std::vector<Ref<QZ_Logic>>& logic, int limit);

    static constexpr float kFrameTime = 1.0f / 30.0f;

    TerrainTesting::TerrainScene scene;
    Ref<QZ_Terrain> field;
    std::vector<Ref<QZ_EnergyGenerator>> generators;
    std::vector<Ref<QZ_EnergyReciever>> receivers;
    bool physicsFrames = false;
};
// The two fields a crushing device is run in through physics frames: with a
// ceiling two rows thick (its bottom at y 14) and under open sky.
struct CeilingCase
{
    const char* what;
    int ceilingRows;
    bool smashed;
};
inline constexpr CeilingCase kCeilingCases[] = {
    {"a ceiling two rows thick", 2, true},
    {"open sky", 0, false},
};
} // namespace MechanismTesting
