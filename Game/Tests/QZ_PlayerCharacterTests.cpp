/*
 * Drives the game world manager through changes of the current player and checks what it leaves
 * behind on the player objects, the logic list, the aura and the brush. The fixture owns one
 * GameWorld; players come from MakeBorn and become current through SetBorn or SetBornType, after
 * which the manager's queries are compared with the objects themselves. Form changes swap the
 * current player with the one kept in reusedBorn, so the order of the calls within a test matters.
 * The aura tests cover colour stepping by frame time on its own, then the brush reaching whichever
 * player is current.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace PlayerCharacterTestsDetail
{
class QZ_PlayerCharacterTest : public ::testing::Test
{
protected:
    GameWorld world;

    // Scans the world's logic list by reference, so it tells whether this very object is listed,
    // whatever its active state.
    bool Registered(const Ref<QZ_Logic>& logic) const
    {
        for (int32_t i = 0; i < world.world->logicObjects->Count(); i++)
            if ((*world.world->logicObjects)[i] == logic)
                return true;
        return false;
    }
    size_t LivePlayers() const { return Game::FindObjects<QZ_LogicBorn>().size(); }
};
} // namespace PlayerCharacterTestsDetail
using namespace PlayerCharacterTestsDetail;

TEST_F(QZ_PlayerCharacterTest, FormChangesKeepTheOldPlayerForReuse)
{
    Ref<QZ_GameWorldManager> w = world.world;
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    w->SetBorn(born, BornType::Born);
    w->SetBornEnabled(true, born);
    born->GetBornPhysics()->get_transform()->set_position(Vector3(40.0f, 12.0f, 0.0f));

    // The baby is made once; the switch back reuses the first player at the baby's place.
    Ref<QZ_LogicBorn> baby = world.MakeBorn("BabyBorn");
    SendGameMessage(baby->get_gameObject(), GameMessage::Initialize); // as the level initialises its objects
    // Passing an object hands the manager a ready baby. The later calls give only a form and
    // depend on the player parked by the change before.
    w->SetBornType(BornType::BabyBorn, baby->get_gameObject());
    EXPECT_EQ(baby, w->GetBorn());
    EXPECT_EQ(BornType::BabyBorn, w->GetBornType());
    EXPECT_FALSE(born->get_gameObject()->get_activeSelf()) << "the old form stays switched on";
    EXPECT_FALSE(Registered(Ref<QZ_Logic>(born)));
    EXPECT_TRUE(Registered(Ref<QZ_Logic>(baby)));
    // The body keeps its own depth (the player's, bornZ): the place is x and y.
    EXPECT_EQ(OrvexEngine::Vector2(40.0f, 12.0f),
              OrvexEngine::Vector2(baby->GetBornPhysics()->get_transform()->get_position()))
        << "the new body did not take the old body's place";
    EXPECT_EQ(born->get_gameObject(), w->reusedBorn);

    // A place different from the first one, so a player that merely kept its old position of 40,
    // 12 fails the check after the switch back.
    baby->GetBornPhysics()->get_transform()->set_position(Vector3(75.0f, 3.0f, 0.0f));
    const size_t players = LivePlayers();
    w->SetBornType(BornType::Born);
    EXPECT_EQ(born, w->GetBorn()) << "the first player was not reused";
    EXPECT_EQ(players, LivePlayers()) << "a form change made a new player object";
    EXPECT_TRUE(born->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(born->GetBornPhysics()->IsEnabled()) << "the form change enables the body";
    EXPECT_EQ(OrvexEngine::Vector2(75.0f, 3.0f),
              OrvexEngine::Vector2(born->GetBornPhysics()->get_transform()->get_position()));
    EXPECT_EQ(baby->get_gameObject(), w->reusedBorn);
    EXPECT_EQ(BornType::BabyBorn, w->reusedBornType);

    w->SetBornType(BornType::Born);
    EXPECT_EQ(born, w->GetBorn()) << "a change to the current form did something";
    // The event blocks the change even though a baby is parked and ready for reuse.
    w->profileManager->SetGameEventHappened(GameEvent::ClearedLevelWithBabyBornTransform);
    w->SetBornType(BornType::BabyBorn);
    EXPECT_EQ(born, w->GetBorn()) << "the player became a baby after that level was cleared";
}

TEST_F(QZ_PlayerCharacterTest, EnablingLeavesTheBodyOffAndDisablingDeactivatesEverything)
{
    Ref<QZ_GameWorldManager> w = world.world;
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    w->SetBorn(born, BornType::Born);
    w->SetBornEnabled(false);
    EXPECT_FALSE(w->IsBornEnabled());
    EXPECT_FALSE(born->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(born->GetAura()->get_gameObject()->get_activeSelf()) << "a child stayed active";
    // The aura is a logic object with its own entry in the list, so switching the player off has
    // to take out both entries.
    EXPECT_FALSE(Registered(Ref<QZ_Logic>(born->GetAura())));
    w->SetBornEnabled(true);
    EXPECT_TRUE(born->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Registered(Ref<QZ_Logic>(born)) && Registered(Ref<QZ_Logic>(born->GetAura())));
    // Unlike SetBornType, which turns the body on, SetBornEnabled leaves it off. Code that enables
    // a player this way must enable the physics itself.
    EXPECT_FALSE(born->GetBornPhysics()->IsEnabled()) << "enabling the body is the caller's step";
}

TEST_F(QZ_PlayerCharacterTest, GodModeTriplesTheSpeedAndSurvivesAPlayerChange)
{
    Ref<QZ_GameWorldManager> w = world.world;
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    born->GetBornPhysics()->maxVelocityDefault.x = 4.0f;
    w->SetBorn(born, BornType::Born);
    w->SetGodMode(true);
    // Three times the default of 4.
    EXPECT_EQ(12.0f, born->GetBornPhysics()->maxVelocityDefault.x);
    EXPECT_TRUE(born->GetBornPhysics()->ignoreObjectCollisions);
    Ref<QZ_LogicBorn> next = world.MakeBorn("Next");
    // A different default from the first player's, so 15 can only come from tripling this player's
    // own 5, not from carrying over the earlier 12.
    next->GetBornPhysics()->maxVelocityDefault.x = 5.0f;
    w->SetBorn(next, BornType::Born);
    EXPECT_EQ(15.0f, next->GetBornPhysics()->maxVelocityDefault.x) << "SetBorn did not re-apply god mode";
    w->SetGodMode(false);
    EXPECT_EQ(5.0f, next->GetBornPhysics()->maxVelocityDefault.x);
    EXPECT_FALSE(next->GetBornPhysics()->ignoreObjectCollisions);
}

TEST_F(QZ_PlayerCharacterTest, ThePlayerPositionIsZeroInMenusAndWithoutAPlayer)
{
    Ref<QZ_GameWorldManager> w = world.world;
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), w->GetBornPosition());
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    w->SetBorn(born, BornType::Born);
    born->GetBornPhysics()->get_transform()->set_position(Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(Vector3(3.0f, 4.0f, 0.0f), w->GetBornPosition());
    EXPECT_TRUE(w->IsBorn(Ref<QZ_Physics>(born->GetBornPhysics())));
    // The player still stands at 3, 4, so the zero that follows comes from menu mode alone.
    w->isMenuMode = true;
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), w->GetBornPosition());
    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(born->get_gameObject()));
    // Menu mode has to be off again here, or it would produce the zero and hide how a destroyed
    // player is handled.
    w->isMenuMode = false;
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), w->GetBornPosition()) << "a destroyed player was read";
}

TEST_F(QZ_PlayerCharacterTest, TheAuraMovesEachChannelTowardItsTargetAtItsSpeed)
{
    GameTesting::TestClock clock;
    Ref<QZ_LogicBornAura> aura = world.MakeWith<QZ_LogicBornAura>("aura");
    world.Add<QZ_GraphicsSpriteWithMultipleAtlas>(aura->get_gameObject());
    aura->Initialize();
    aura->Reset();
    // At 2 units a second, a frame of 0.1 s moves a channel by at most 0.2: red goes from 0 to 0.2
    // and green from 1 to 0.8. Blue is only 0.05 from its target, so it stops at 0.55 instead of
    // reaching 0.7.
    aura->changeColorSpeed = 2.0f;
    aura->currentColor = OrvexEngine::Color(0.0f, 1.0f, 0.5f, 1.0f);
    aura->targetColor = OrvexEngine::Color(1.0f, 0.0f, 0.55f, 1.0f);
    clock.Frame(0.1);
    aura->UpdateLogic();
    const OrvexEngine::Color c = aura->GetAuraColor();
    EXPECT_FLOAT_EQ(0.2f, c.r);
    EXPECT_FLOAT_EQ(0.8f, c.g);
    EXPECT_FLOAT_EQ(0.55f, c.b) << "a channel passed its target";
    EXPECT_FLOAT_EQ(1.0f, c.a);
    // No frame passes here, so red gets from 0.2 to 1 by the jump and not by stepping.
    aura->ForceToTargetColor();
    EXPECT_FLOAT_EQ(1.0f, aura->GetAuraColor().r);
}

TEST_F(QZ_PlayerCharacterTest, TheBrushColoursTheAuraOfThePlayerOfTheMoment)
{
    Ref<QZ_GameWorldManager> w = world.world;
    EXPECT_EQ(nullptr, w->GetBornAura()) << "an aura without a player";
    world.brush->SetSelectedBrushColor(TerrainColor::Blue); // nobody to colour: nothing happens

    Ref<QZ_LogicBorn> first = world.MakeBorn("First");
    Ref<QZ_LogicBorn> second = world.MakeBorn("Second");
    for (const Ref<QZ_LogicBorn>& b : {first, second})
        b->GetAura()->Initialize();
    w->SetBorn(first, BornType::Born);
    EXPECT_EQ(Ref<QZ_PlayerAura>(first->GetAura()), w->GetBornAura());
    world.brush->SetSelectedBrushColor(TerrainColor::Red);
    // Choosing a colour is checked on the target; the colour in force is checked further down,
    // after SetBornAura has made the aura jump to it.
    EXPECT_EQ(w->GetBornAuraColor(TerrainColor::Red), first->GetAura()->targetColor);

    w->SetBorn(second, BornType::Born);
    // Recorded after the player change and before the next colour, so a brush still holding the
    // first player's aura would alter it and be noticed.
    const OrvexEngine::Color firstTarget = first->GetAura()->targetColor;
    world.brush->SetSelectedBrushColor(TerrainColor::Yellow);
    world.brush->SetBornAura();
    EXPECT_EQ(w->GetBornAuraColor(TerrainColor::Yellow), second->GetAura()->GetAuraColor())
        << "the new player's aura did not jump to the brush's colour";
    EXPECT_EQ(firstTarget, first->GetAura()->targetColor) << "the brush coloured the player before";

    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(second->get_gameObject()));
    EXPECT_EQ(nullptr, w->GetBornAura()) << "the aura of a destroyed player";
    // No expectation follows: the call itself has to return normally while the current player is a
    // destroyed object.
    world.brush->SetSelectedBrushColor(TerrainColor::Green);
}
