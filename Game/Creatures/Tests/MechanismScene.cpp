/*
 * Builds the small level shared by the mechanism tests and steps it one fixed frame at a time. The
 * constructor lays the field, makes the pairs and starts the level; Place must then put a pair on
 * its pixels before it is used. Paint and Erase change the field and leave their colour selected,
 * and Frame lets the generators react before the objects a test hands in. CrushABox and
 * FramesUntilConnected both loop over Frame until something happens or a limit runs out.
 */
#include "Game/Creatures/Tests/MechanismScene.h"

#include <algorithm>

#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Terrain/QZ_PaintElectricity.h"
#include "ScriptAPI/Transform.h"

namespace MechanismTesting
{
namespace
{
// The first string is the top row. With 2 ceiling rows the result is 2 solid, 6 empty and 8 solid,
// 16 in all. More than 8 ceiling rows would be cut back to 8 by the resize.
std::vector<std::string> MechanismFieldArt(int ceilingRows)
{
    std::vector<std::string> rows(size_t(ceilingRows), std::string(64, '#'));
    rows.resize(8, std::string(64, '.'));
    for (int i = 0; i < 8; i++)
        rows.push_back(std::string(64, '#'));
    return rows;
}
} // namespace

MechanismScene::MechanismScene(int pairs, int ceilingRows)
    : scene(
          [](TerrainTesting::TerrainScene& s)
          {
              s.world.brush->brushWidth = 4;
              s.world.brush->brushHeight = 4;
              s.world.brush->eraserWidth = 4;
              s.world.brush->eraserHeight = 4;
          })
{
    // A centre of (32, 8) with a size of 64 x 16 puts the field's lower left corner at the world's
    // origin, so pixel and world coordinates agree.
    field =
        scene.AddTerrain("field", MechanismFieldArt(ceilingRows), Vector3(32.0f, 8.0f, 0.0f), Vector2(64.0f, 16.0f));
    for (int i = 0; i < pairs; i++)
    {
        generators.push_back(scene.world.MakeWith<QZ_EnergyGenerator>("generator" + std::to_string(i)));
        receivers.push_back(scene.world.MakeWith<QZ_EnergyReciever>("receiver" + std::to_string(i)));
    }
    scene.StartLevel();
    scene.world.physics->SetElectricityCanBeCut(true);
}

void MechanismScene::StartPhysics()
{
    PhysicsTesting::SetUpPhysics(scene.world);
    physicsFrames = true;
}

void MechanismScene::Place(int pair, Vector2 generatorPixel, Vector2 receiverPixel)
{
    Ref<QZ_EnergyGenerator> g = generators[size_t(pair)];
    Ref<QZ_EnergyReciever> r = receivers[size_t(pair)];
    // Half a unit moves the object from the pixel's corner to its centre: pixel 8 stands at 8.5.
    g->get_transform()->set_position(Vector3(generatorPixel.x + 0.5f, generatorPixel.y + 0.5f, 0.0f));
    r->get_transform()->set_position(Vector3(receiverPixel.x + 0.5f, receiverPixel.y + 0.5f, 0.0f));
    for (const Ref<QZ_EnergyPoint>& p : {Ref<QZ_EnergyPoint>(g.Get()), Ref<QZ_EnergyPoint>(r.Get())})
    {
        p->Initialize();
        p->Reset();
    }
    // Set after Initialize and Reset, so neither can overwrite the sizes.
    g->widthQuadGenerator = g->heightQuadGenerator = 6;
    r->widthQuadReciever = r->heightQuadReciever = 6;
    r->paintElectricity->quadSize = 2.0f;
    r->paintElectricity->quadPositionRandomize = 0.0f;
    // This replaces whatever list the generator had, so a test that wants more receivers has to
    // fill its own after Place.
    g->canReach = ScriptRuntime::ArrayRef<Ref<QZ_EnergyReciever>>::New(1);
    g->canReach[0] = r;
}

void MechanismScene::Paint(int x0, int y0, int x1, int y1)
{
    scene.Select(TerrainColor::Yellow);
    bool touched = false;
    TerrainColor sprite = TerrainColor::Yellow;
    field->PaintLine(x0, y0, x1, y1, touched, sprite);
}

void MechanismScene::Erase(int x, int y)
{
    scene.Select(TerrainColor::Black);
    scene.Stamp(field, x, y, TerrainColor::Black, false);
}

void MechanismScene::Frame(const std::vector<Ref<QZ_Logic>>& logic)
{
    scene.clock.Frame(kFrameTime);
    scene.world.physics->UpdateYellowPaintingsStuff();
    if (physicsFrames)
        scene.world.physics->UpdatePhysics();
    // Generators go first, so a device updated below sees power gained or lost in this same frame.
    // Receivers get no update here.
    for (const Ref<QZ_EnergyGenerator>& g : generators)
        g->UpdateLogic();
    for (const Ref<QZ_Logic>& l : logic)
        l->UpdateLogic();
}

MechanismScene::CrushRun MechanismScene::CrushABox(Vector3 at, const std::vector<Ref<QZ_Logic>>& logic, int limit)
{
    Ref<QZ_PhysicsMovable> box = scene.world.MakeWith<QZ_PhysicsMovable>("box");
    PhysicsTesting::PrepareBody(*box, at, 2.0f, 2.0f);
    Ref<QZ_Logic> life = box->get_gameObject()->AddComponent<QZ_Logic>();
    // Fire stands for a box still alive, so a device that killed by Fire would go unnoticed and
    // the loop would run to its limit.
    life->mWayToDie = QZ_Logic::Dying::Fire;
    CrushRun run;
    for (; run.frames < limit && life->GetWayToDie() == QZ_Logic::Dying::Fire; run.frames++)
    {
        Frame(logic);
        // The highest value starts at 0, so a box that stays below that height is reported as 0.
        run.highest = std::max(run.highest, box->GetPosition().y);
    }
    run.death = life->GetWayToDie();
    return run;
}

int MechanismScene::FramesUntilConnected(int pair, int limit)
{
    // At least one frame runs before the receiver is looked at, even if it is already powered. The
    // level keeps its state between calls, so a second call goes on from there.
    for (int frame = 1; frame <= limit; frame++)
    {
        Frame();
        if (receivers[size_t(pair)]->IsConnected())
            return frame;
    }
    return -1;
}
} // namespace MechanismTesting
