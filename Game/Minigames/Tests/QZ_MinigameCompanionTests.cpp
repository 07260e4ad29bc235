// The minigames' companion logics stepped frame by frame: the finish
// screen's flash, the tutorial prompt's fades and the life icon's crash.

#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"

using MinigameTesting::MinigameScene;
using ScriptRuntime::Ref;
using CompanionState = QZ_Logic::LogicState;

namespace MinigameCompanionTestsDetail
{
// One frame of the scene with the logic stepped once.
void CompanionFrame(MinigameScene& scene, QZ_Logic& logic)
{
    // These scenes set no update callback, so the logic is stepped here, after the clock, the
    // sprites and the coroutines of the same frame.
    scene.Frame();
    logic.UpdateLogic();
}

Ref<QZ_LogicTutorialDevuradidu> MakeTutorial(MinigameScene& scene, CompanionState initial)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make("tutorial");
    // The renderer is there before the logic is added and initialised. The initial state must also
    // be set before Reset, which puts the prompt into it.
    LevelFlowTesting::GiveRenderer(go);
    Ref<QZ_LogicTutorialDevuradidu> tutorial = go->AddComponent<QZ_LogicTutorialDevuradidu>();
    tutorial->initialState = initial;
    tutorial->Initialize();
    tutorial->Reset();
    return tutorial;
}

float TutorialAlpha(const Ref<QZ_LogicTutorialDevuradidu>& tutorial)
{
    // The fade is read from the named colour property, not from the material's default colour.
    return tutorial->GetComponent<OrvexEngine::Renderer>()
        ->get_material()
        ->GetColor(Game::Text(MinigameTexts::kTutorialColorProperty))
        .a;
}
} // namespace MinigameCompanionTestsDetail

using namespace MinigameCompanionTestsDetail;

TEST(QZ_LogicTrophyAnimation, AFlashAskedForWhileOnePlaysIsDropped)
{
    MinigameScene scene;
    // Without a controller, Start prepares just the HUD and the two flashes, which begin hidden.
    scene.Start(nullptr);
    Ref<QZ_LogicTrophyAnimation> flash = scene.barFlash;
    EXPECT_FALSE(flash->GetComponent<OrvexEngine::Renderer>()->get_enabled());
    flash->Flash();
    int flashFrames = 0;
    // One second is watched, while a single flash lasts about 0.1 s. The limit of 10 frames leaves
    // room for the steps in and out, but a request kept from line to line would chain flashes and
    // exceed it.
    for (int i = 0; i < 30; i++)
    {
        CompanionFrame(scene, *flash);
        if (flash->GetCurrentState() == CompanionState::Walk)
        {
            flashFrames++;
            EXPECT_TRUE(flash->GetComponent<OrvexEngine::Renderer>()->get_enabled());
            flash->Flash(); // asked again while it plays
        }
    }
    EXPECT_GT(flashFrames, 0) << "the flash never played";
    EXPECT_LT(flashFrames, 10) << "a request made while flashing started another flash";
    EXPECT_EQ(flash->GetCurrentState(), CompanionState::Idle);
    EXPECT_FALSE(flash->GetComponent<OrvexEngine::Renderer>()->get_enabled());

    flash->Flash();
    // Two steps are enough for a new request to reach Walk. CancelFlash must then hide the flash
    // at once, as no frame follows it.
    CompanionFrame(scene, *flash);
    CompanionFrame(scene, *flash);
    ASSERT_EQ(flash->GetCurrentState(), CompanionState::Walk);
    flash->CancelFlash();
    EXPECT_EQ(flash->GetCurrentState(), CompanionState::Idle);
    EXPECT_FALSE(flash->GetComponent<OrvexEngine::Renderer>()->get_enabled());
}

TEST(QZ_LogicTutorialDevuradidu, APromptWaitsFadesInStaysAndFadesOut)
{
    MinigameScene scene;
    Ref<QZ_LogicTutorialDevuradidu> tutorial = MakeTutorial(scene, CompanionState::Disactivated);
    EXPECT_EQ(TutorialAlpha(tutorial), 0.0f);
    tutorial->FadeIn();
    // Frame at which each state is first seen, at 30 frames a second.
    struct Step
    {
        CompanionState state;
        int firstFrame;
    };
    // An entry is added only when the state changes, so the list holds the order of the states and
    // the frame each began.
    std::vector<Step> seen;
    // 400 frames run well past the last expected change at 275, so an unwanted further state would
    // add a sixth entry.
    for (int frame = 1; frame <= 400; frame++)
    {
        CompanionFrame(scene, *tutorial);
        if (seen.empty() || seen.back().state != tutorial->GetCurrentState())
            seen.push_back({tutorial->GetCurrentState(), frame});
    }
    const std::vector<CompanionState> order = {CompanionState::Activated, CompanionState::FadeIn, CompanionState::Idle,
                                               CompanionState::FadeOut, CompanionState::Disactivated};
    // Stops the test on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(seen.size(), order.size());
    // Each gap is the time in frames plus one: 1 + 91 = 92, then 31 more is 123, 121 more is 244
    // and 31 more is 275.
    const int expectedFrame[] = {1, 92, 123, 244, 275}; // 3 s, 1 s, 4 s and 1 s apart (each a frame late)
    for (size_t i = 0; i < order.size(); i++)
    {
        EXPECT_EQ(seen[i].state, order[i]) << "step " << i;
        EXPECT_NEAR(seen[i].firstFrame, expectedFrame[i], 2) << "step " << i;
    }
    EXPECT_EQ(TutorialAlpha(tutorial), 0.0f);
}

TEST(QZ_LogicTutorialDevuradidu, FadingInAVisiblePromptWaitsAgainAndAResetForgetsIt)
{
    MinigameScene scene;
    Ref<QZ_LogicTutorialDevuradidu> tutorial = MakeTutorial(scene, CompanionState::Disactivated);
    // The forced fade makes the prompt opaque without running a frame.
    tutorial->ForceFadeIn();
    EXPECT_EQ(TutorialAlpha(tutorial), 1.0f);
    tutorial->FadeIn();
    int frames = 0;
    // The limit of 200 ends the loop if the prompt never comes to rest.
    while (tutorial->GetCurrentState() != CompanionState::Idle && frames < 200)
    {
        CompanionFrame(scene, *tutorial);
        frames++;
    }
    // The three-second wait takes about 91 frames. The alpha is already 1, so the fade adds about
    // one step instead of the 31 it takes from 0.
    EXPECT_NEAR(frames, 92, 2) << "the delay was not waited again, or the fade took more than a step";
    EXPECT_EQ(TutorialAlpha(tutorial), 1.0f);

    tutorial->FadeIn();
    // One second is still inside the wait, so the reset interrupts a pending prompt and must also
    // clear the alpha left at 1.
    for (int i = 0; i < 30; i++)
        CompanionFrame(scene, *tutorial);
    tutorial->Reset();
    EXPECT_EQ(tutorial->GetCurrentState(), CompanionState::Disactivated);
    EXPECT_EQ(TutorialAlpha(tutorial), 0.0f);
}
