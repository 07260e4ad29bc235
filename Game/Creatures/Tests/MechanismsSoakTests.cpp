/*
 * Runs one crowded level for thousands of frames and reduces its final state to a single hash, to
 * show that the mechanisms work together without errors and repeat exactly. RunSoakLevel builds
 * the devices, then follows a timetable worked out from the frame number that paints, cuts, powers
 * and sends the player in and out. The bodies are moved and the trigger messages sent by hand,
 * since the scene's own physics frames stay off. The order in which objects are added is also the
 * order of their updates and of the hash, so changing it can change the pinned value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_EnergyMobilePlatform.h"
#include "Game/Creatures/QZ_FadeOutWeather.h"
#include "Game/Creatures/QZ_Flower.h"
#include "Game/Creatures/QZ_LogicBackgorund.h"
#include "Game/Creatures/QZ_LogicBackgorundManager.h"
#include "Game/Creatures/QZ_LogicLavaWave.h"
#include "Game/Creatures/QZ_LogicTimerManager.h"
#include "Game/Creatures/QZ_Magnet.h"
#include "Game/Creatures/QZ_Piston.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/Creatures/Tests/AntenaRig.h"
#include "Game/Creatures/Tests/SoakHash.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/QZ_LightningBolt.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using namespace MechanismTesting;
using State = QZ_Logic::LogicState;

namespace MechanismsSoakDetail
{
using CreatureTesting::SoakHash;

// A level with every mechanism the field can hold, run for a number of frames;
// the hash of every logic's state and every object's position at the end.
uint64_t RunSoakLevel(int frames, std::vector<std::string>& unexpected)
{
    // Seeded before anything is built, so that random numbers drawn during set-up repeat too.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(7));
    MechanismScene m(2);
    TerrainTesting::TerrainScene& s = m.scene;
    s.world.world->numberOfToughUpdateFrames = 5;
    // Two lists with different jobs: the logics are updated through m.Frame, while the bodies are
    // moved by the loop itself before that.
    std::vector<Ref<QZ_Logic>> logic;
    std::vector<Ref<QZ_PhysicsSolidMovable>> bodies;
    // Components, children and settings have to be in place before an object is handed over, as it
    // is initialized at once. The magnet must be the first one added, because the hash takes it
    // from logic[0].
    auto add = [&](const Ref<QZ_Logic>& l)
    {
        l->Initialize();
        l->Reset();
        logic.push_back(l);
    };
    // Power: a generator at pixel 8 for a magnet's receiver, another for the lift's.
    m.Place(0, Vector2(8, 6), Vector2(30, 6));
    m.Place(1, Vector2(8, 6), Vector2(50, 6));
    // Set after Place, which gives each generator a square of 6.
    m.generators[1]->widthQuadGenerator = m.generators[1]->heightQuadGenerator = 8;
    Ref<OrvexEngine::GameObject> magnetObject = s.world.Make("magnet");
    s.world.Make("MagnetWaves", magnetObject)->AddComponent<QZ_GraphicsSprite>();
    PhysicsTesting::PrepareBody(*magnetObject->AddComponent<QZ_PhysicsTrigger>(), Vector3(30, 12, 0), 20, 10);
    m.receivers[0]->get_transform()->set_parent(magnetObject->get_transform());
    add(magnetObject->AddComponent<QZ_Magnet>());
    Ref<QZ_PhysicsMovable> box = s.world.MakeWith<QZ_PhysicsMovable>("box");
    // The magnet's area spans x 20 to 40 and y 7 to 17, so the box at (26, 12) starts inside it.
    PhysicsTesting::PrepareBody(*box, Vector3(26, 12, 0), 2, 2);

    Ref<OrvexEngine::GameObject> liftObject = s.world.Make("lift");
    liftObject->get_transform()->set_position(Vector3(50.5f, 6.5f, 0.0f));
    Ref<QZ_PhysicsSolidMovable> liftBody = liftObject->AddComponent<QZ_PhysicsSolidMovable>();
    PhysicsTesting::PrepareBody(*liftBody, Vector3(50.5f, 6.5f, 0.0f), 6, 2);
    bodies.push_back(liftBody);
    m.receivers[1]->get_transform()->set_parent(liftObject->get_transform());
    Ref<QZ_EnergyMobilePlatform> lift = liftObject->AddComponent<QZ_EnergyMobilePlatform>();
    lift->maxHeightDisplacement = 6.0f;
    add(lift);

    // A piston and spikes on a timer.
    Ref<OrvexEngine::GameObject> pistonObject = s.world.Make("piston");
    pistonObject->get_transform()->set_position(Vector3(12, 14, 0));
    Ref<QZ_PhysicsSolidMovable> pistonBody = pistonObject->AddComponent<QZ_PhysicsSolidMovable>();
    pistonBody->quad = QZ_Quad(Vector3(0, 0, 0), 4, 4);
    bodies.push_back(pistonBody);
    Ref<QZ_Piston> piston = pistonObject->AddComponent<QZ_Piston>();
    piston->distance = 4.0f;
    Ref<QZ_Spikes> spikes = s.world.MakeWith<QZ_Spikes>("spikes");
    spikes->movingSpikes = true;
    spikes->trig = spikes->get_gameObject()->AddComponent<QZ_PhysicsTrigger>();
    Ref<QZ_LogicTimerManager> timer = s.world.MakeWith<QZ_LogicTimerManager>("timer");
    timer->cycleTime = 3.0f;
    timer->spikes = ScriptRuntime::ArrayRef<Ref<QZ_Spikes>>::New(1);
    timer->spikes[0] = spikes;
    timer->piston = ScriptRuntime::ArrayRef<Ref<QZ_Piston>>::New(1);
    timer->piston[0] = piston;
    // The timer goes in before the piston and the spikes it drives, so it is initialized and
    // updated ahead of them.
    add(timer);
    add(piston);
    add(spikes);
    bodies.push_back(spikes->trig);

    // Lava over the right end, a checker watching blue, a coconut rain.
    Ref<OrvexEngine::GameObject> lavaObject = s.world.Make("lava");
    Ref<QZ_PhysicsTrigger> lavaBody = lavaObject->AddComponent<QZ_PhysicsTrigger>();
    PhysicsTesting::PrepareBody(*lavaBody, Vector3(60, 8, 0), 8, 4);
    bodies.push_back(lavaBody);
    Ref<QZ_LogicLavaWave> lava = lavaObject->AddComponent<QZ_LogicLavaWave>();
    lava->moveDistance = 4.0f;
    lava->moveSpeed = 8.0f;
    add(lava);
    Ref<QZ_ColorChecker> checker = s.world.MakeWith<QZ_ColorChecker>("checker");
    checker->get_transform()->set_position(Vector3(40, 4, 0));
    checker->width = checker->height = 8.0f;
    checker->colorToCheck = TerrainColor::Blue;
    add(checker);
    // The checker needs these two calls on top of what add does. Its position is the spot where
    // the loop stamps and erases blue.
    checker->LateReset();
    checker->StartChecking();
    Ref<OrvexEngine::GameObject> prefab = s.world.Make("coconut");
    prefab->AddComponent<QZ_PhysicsMovable>()->maxVelocityDefault = Vector3(400, 2000, 0);
    // The prefab itself is never given to add, so it gets no updates; the loop updates the
    // coconuts that the rain lists as launched.
    prefab->AddComponent<QZ_Coconut>()->initialState = State::Disactivated;
    Ref<OrvexEngine::GameObject> rainObject = s.world.Make("rain");
    PhysicsTesting::PrepareBody(*rainObject->AddComponent<QZ_Physics>(), Vector3(20, 14, 0), 2, 2);
    Ref<QZ_ZidoRuze> rain = rainObject->AddComponent<QZ_ZidoRuze>();
    rain->coconutPrefab = Ref<OrvexEngine::Object>(prefab);
    rain->preCreatedCoconuts = 2;
    add(rain);

    // An antenna over the field whose sides are powered in turn, a weather
    // area with its fog and lightning, and a flower the player comes near
    // and takes half-way (its loading screen never turns opaque here).
    SpriteKitTesting::SpriteKitScene kit;
    const AntenaRig antena(m, kit, 12.0f, 4.0f, 60.0f, 30.0f);
    // Called directly and not through StartPhysics, so physicsFrames stays false and m.Frame
    // leaves out the physics update. The born body it returns plays the part of the player below.
    const PhysicsTesting::PhysicsParts parts = PhysicsTesting::SetUpPhysics(s.world);
    const Ref<ScriptRuntime::Object> player(parts.bornBody);
    Ref<OrvexEngine::GameObject> fogObject = s.world.Make("fog");
    LevelFlowTesting::GiveRenderer(fogObject);
    Ref<AnimatedUV> fog = fogObject->AddComponent<AnimatedUV>();
    fog->Initialize();
    Ref<QZ_LightningBolt> lightning = s.world.MakeWith<QZ_LightningBolt>("lightning");
    Ref<OrvexEngine::GameObject> weatherObject = s.world.Make("weather");
    PhysicsTesting::PrepareBody(*weatherObject->AddComponent<QZ_PhysicsTrigger>(), Vector3(32, 12, 0), 16, 8);
    Ref<QZ_FadeOutWeather> weather = weatherObject->AddComponent<QZ_FadeOutWeather>();
    // The weather starts inactive and waits for the player, who first enters at frame 100.
    weather->initialState = State::Disactivated;
    weather->fadeOut = true;
    weather->fogsToFade = ScriptRuntime::New<ScriptRuntime::List<Ref<AnimatedUV>>>();
    weather->fogsToFade->Add(fog);
    weather->lightingbolt = lightning;
    add(weather);
    Ref<OrvexEngine::GameObject> flowerObject = s.world.Make("flower");
    flowerObject->AddComponent<OrvexEngine::MeshFilter>();
    PhysicsTesting::PrepareBody(*flowerObject->AddComponent<QZ_PhysicsTrigger>(), Vector3(44, 10, 0), 2, 2);
    for (const char* name :
         {MechanismTexts::kFlowerLight, MechanismTexts::kFlowerGlow, MechanismTexts::kFlowerLightPoints})
        LevelFlowTesting::GiveRenderer(s.world.Make(name, flowerObject));
    Ref<OrvexEngine::GameObject> nearObject = s.world.Make("near", flowerObject);
    // The near area spans x 38 to 50 and y 6 to 14 around the 2 x 2 flower, so the player can be
    // near without touching it.
    PhysicsTesting::PrepareBody(*nearObject->AddComponent<QZ_PhysicsTrigger>(), Vector3(44, 10, 0), 12, 8);
    Ref<QZ_LogicBornTrigger> near = nearObject->AddComponent<QZ_LogicBornTrigger>();
    near->initialState = State::Disactivated;
    add(near);
    Ref<QZ_Flower> flower = flowerObject->AddComponent<QZ_Flower>();
    flower->flowerColor = TerrainColor::Green;
    flower->flowerMesh = OrvexEngine::Mesh::New();
    flower->takenFlowerMesh = OrvexEngine::Mesh::New();
    flower->tutorialLevel = Game::Text("Level150");
    add(flower);

    // A red background over the field: red paint never stays on its screen.
    Ref<OrvexEngine::GameObject> backObject = s.world.Make("redBack");
    backObject->get_transform()->set_position(Vector3(48, 14, 0));
    s.world.Add<PackedSprite>(backObject);
    s.world.Add<QZ_GraphicsSprite>(backObject)->Initialize();
    s.world.Add<QZ_TerrainPainter>(backObject);
    s.world.MakeWith<QZ_Node>("redBackErase", backObject);
    Ref<QZ_LogicBackgorund> background = s.world.Add<QZ_LogicBackgorund>(backObject);
    background->color = TerrainColor::Red;
    add(background);
    QZ_LogicBackgorundManager& backgrounds = *s.world.world->GetBackgroundManager();
    // The manager's level start runs only once the background is complete and initialized.
    backgrounds.InitializeLevel();

    // These states come and go during the run, so each flag is gathered over the frames and stays
    // set once it has been seen.
    bool absorbed = false, fadedAway = false, raysFlew = false, flowerTaken = false;
    // One stroke at y 5 runs past the generators at x 8 and both receivers at x 30 and 50, so it
    // can power the magnet and the lift together.
    m.Paint(2, 5, 60, 5);
    for (int frame = 1; frame <= frames; frame++)
    {
        // Power reaches the antenna's sides in turn; the player walks through
        // the weather and past the flower.
        antena.antena->reciever1->isConnected = frame % 500 < 200;
        antena.antena->reciever2->isConnected = frame % 700 >= 350;
        // The player is in the weather from frame 100 to 300 of each 400, so fading is exercised
        // both ways many times.
        if (frame % 400 == 100)
            LevelFlowTesting::Enter(weatherObject, player);
        if (frame % 400 == 300)
            LevelFlowTesting::Exit(weatherObject, player);
        if (frame % 600 == 50)
            LevelFlowTesting::Enter(nearObject, player);
        if (frame % 600 == 250)
            LevelFlowTesting::Exit(nearObject, player);
        if (frame % 350 == 175)
        {
            s.Select(TerrainColor::Red); // as the finger paints: with the brush it holds
            s.Stamp(m.field, 56, 7, TerrainColor::Red);
        }
        // Happens once, half-way. With 10000 frames it is frame 5000, and 5000 % 600 = 200 lies
        // between the entry at 50 and the exit at 250, so the player is near the flower when
        // taking it. Another frame count can break that.
        if (frame == frames / 2)
            LevelFlowTesting::Enter(flowerObject, player);
        // Bodies move before the logic runs, so each one reaches the position its logic chose in
        // the frame before.
        for (const Ref<QZ_PhysicsSolidMovable>& b : bodies)
            b->Move();
        // The paint comes and goes: a cut every 7 s, mended 3 s later; blue now and then.
        if (frame % 210 == 0)
            m.Erase(20, 5);
        // The stroke from x 16 to 24 is wider than the 4-pixel gap erased at x 20, so it joins the
        // line again. At frame 90, before the first cut, it only paints over yellow.
        if (frame % 210 == 90)
            m.Paint(16, 5, 24, 5);
        // Blue lies under the checker for 150 frames and is then erased for the next 150.
        if (frame % 300 == 150)
            s.Stamp(m.field, 40, 4, TerrainColor::Blue);
        if (frame % 300 == 0)
            m.Erase(40, 4);
        // No physics frame reports the contact, so the message that the box is in the magnet's
        // area is sent each frame.
        SendGameMessage(magnetObject, GameMessage::PhysicsTriggerStay, box);
        s.world.world->SetPlayedZidoruzeShotThisFrame(false);
        backgrounds.UpdateBackgorunds();
        // A fresh copy each frame, because the set of launched coconuts changes while the logic
        // list has to stay as it is for the hash.
        std::vector<Ref<QZ_Logic>> step = logic;
        for (int32_t i = 0; i < rain->launchedCocos->Count(); i++)
            step.push_back((*rain->launchedCocos)[i]);
        antena.AddToFrame(step);
        // These flags are read before m.Frame, so they show what the previous frame's updates left
        // behind.
        fadedAway |= weather->currentAlpha == 0.0f;
        absorbed |= background->GetCurrentState() == State::RemovePaintings;
        for (int32_t i = 0; i < antena.antena->antenaRays->Count(); i++)
            raysFlew |= (*antena.antena->antenaRays)[i]->GetCurrentState() == State::Activated;
        flowerTaken |= flower->GetCurrentState() == State::Step03;
        m.Frame(step);
        // The late step comes after every logic of the frame has updated, the timer's own update
        // included.
        timer->LateUpdate();
    }
    // Lines are appended, so the two runs of the test gather their complaints in the same list.
    for (const std::string& line : s.world.TakeTrace())
        if (line.find("unexpected") != std::string::npos)
            unexpected.push_back(line);
    // The newer mechanisms must have done their work, not merely stood by.
    if (!absorbed || !fadedAway || !raysFlew || !flowerTaken)
        unexpected.push_back("the background absorbed " + std::to_string(absorbed) + ", the weather faded " +
                             std::to_string(fadedAway) + ", rays flew " + std::to_string(raysFlew) +
                             ", the flower was taken " + std::to_string(flowerTaken));
    // The hash depends on the order and number of the values added. A new value, or one moved,
    // needs a new pinned result even if the level behaves as before.
    SoakHash hash;
    for (const Ref<QZ_Logic>& l : logic)
    {
        hash.Add(int32_t(l->GetCurrentState()));
        hash.Add(l->get_transform()->get_position());
    }
    for (const Ref<QZ_PhysicsSolidMovable>& b : bodies)
        hash.Add(b->nextPosition);
    // The cast relies on the magnet being first in the list. Its id picks out the magnet's own
    // pull on the box from other modifiers.
    hash.Add(box->GetAccelerationModifier(ScriptRuntime::As<QZ_Magnet>(logic[0])->accelerationModifierId));
    hash.Add(lift->currentHeightDisplacement);
    hash.Add(rain->launchedCocos->Count());
    // Packs both connections into one number: 0 for none, 1 for the magnet's, 2 for the lift's and
    // 3 for both.
    hash.Add(int32_t(m.receivers[0]->IsConnected()) + 2 * int32_t(m.receivers[1]->IsConnected()));
    hash.Add(weather->currentAlpha);
    hash.Add(int32_t(s.Code(m.field, 56, 7)));
    // The count goes in before the positions, so a ray that is gained or lost shows by itself.
    hash.Add(antena.antena->antenaRays->Count());
    for (int32_t i = 0; i < antena.antena->antenaRays->Count(); i++)
        hash.Add((*antena.antena->antenaRays)[i]->get_transform()->get_position());
    return hash.h;
}
} // namespace MechanismsSoakDetail
using namespace MechanismsSoakDetail;

TEST(CreatureMechanismsSoak, TenThousandFramesTwiceGiveTheSamePinnedState)
{
    std::vector<std::string> unexpected;
    uint64_t first = 0;
    ASSERT_NO_THROW(first = RunSoakLevel(10000, unexpected));
    uint64_t second = 0;
    // The second run builds a new level in the same process, so state left behind by the first
    // would show as a different hash.
    ASSERT_NO_THROW(second = RunSoakLevel(10000, unexpected));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    EXPECT_EQ(first, second) << "the same level and inputs run the same";
    // Equal runs prove only that the level repeats; this value also catches a change in behaviour
    // that both runs share. A failure prints the new hash in hex, in the form needed to pin it
    // after an intended change.
    EXPECT_EQ(0x971ec06b31ee72f9ull, first) << std::hex << first;
}
