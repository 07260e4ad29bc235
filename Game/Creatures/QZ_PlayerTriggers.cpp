/*
 * Drives three triggers that act on the player through the game world and through each other. The
 * hint runs the same update whether or not it is active, so its clock goes on after the player
 * walks out, while Reset is what advances its death count. The disabling trigger reaches the
 * listed hints through their isDisabled flag. The form change works in steps: Initialize prepares
 * the spare, OnActivated asks for the transformation, and OnUpdateActivated waits for
 * TransformDone before ReplaceBorn swaps the type.
 */
#include "Game/Creatures/QZ_PlayerTriggers.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Time.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

// ---- The paint hint -----------------------------------------------------------------------------

QZ_PaintHintTrigger::~QZ_PaintHintTrigger() = default;

void QZ_PaintHintTrigger::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    resetTimeWhenDie = true;
}

void QZ_PaintHintTrigger::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    tutorialParticles = GetComponentInChildren<QZ_TutorialParticles>();
    // A missing particle object is only logged. The later uses check for it again, so the trigger
    // keeps counting without showing anything.
    if (!Game::Alive(tutorialParticles))
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": missing guiding particles, shows nothing"));
    isDisabled = false;
    timeSinceActivated = 0.0f;
    deadsSinceActivated = 0;
    // Reset leaves this flag alone, so one entry can keep the hint armed through later deaths;
    // hasBeenActivatedSinceLastReset lasts only until the next Reset.
    hasBeenActivatedSinceLevelStarted = false;
}

void QZ_PaintHintTrigger::HideHint()
{
    if (Game::Alive(tutorialParticles))
        tutorialParticles->Hide();
}

void QZ_PaintHintTrigger::OnActivated()
{
    hasBeenActivatedSinceLevelStarted = true;
    hasBeenActivatedSinceLastReset = true;
}

void QZ_PaintHintTrigger::UpdatePaintParticles()
{
    if (isDisabled)
    {
        HideHint();
        return;
    }
    // With doNotActivateUntilEnterTrigger set, the player must enter again after each reset;
    // without it, a single entry since the level started is enough.
    if (!hasBeenActivatedSinceLastReset && (doNotActivateUntilEnterTrigger || !hasBeenActivatedSinceLevelStarted))
        return;
    // The clock stops once it reaches the threshold, so it passes it by less than one frame's
    // time.
    if (timeSinceActivated < timeUntilItAppearsInSeconds)
        timeSinceActivated += OrvexEngine::Time::get_deltaTime();
    // Both limits must be met. With 2 deaths and 10 seconds set, the hint appears after two
    // counted resets and 10 seconds on the clock; if resetTimeWhenDie is set, those 10 seconds
    // start over at each reset.
    if (deadsSinceActivated >= deadsUntilItAppears && timeSinceActivated >= timeUntilItAppearsInSeconds &&
        Game::Alive(tutorialParticles))
    {
        // Checked on each update, so the hint comes back if the colour stops being right.
        if (tutorialParticles->IsPaintedOfRightColor())
            tutorialParticles->Hide();
        else
            tutorialParticles->Show();
        return;
    }
    HideHint();
}

void QZ_PaintHintTrigger::Reset()
{
    QZ_LogicBornTrigger::Reset();
    // This is the arming test of UpdatePaintParticles, so a death before the first entry does not
    // count. It must run before the flag is cleared below, or an entry made in this life would be
    // lost.
    if (hasBeenActivatedSinceLastReset || (!doNotActivateUntilEnterTrigger && hasBeenActivatedSinceLevelStarted))
        deadsSinceActivated++;
    hasBeenActivatedSinceLastReset = false;
    HideHint();
    if (resetTimeWhenDie)
        timeSinceActivated = 0.0f;
}

// Disabling hides the particles at once, while enabling only clears the flag and leaves the next
// update to decide. The hint's own Reset does not touch isDisabled, so a disabled hint stays off
// through deaths.
void QZ_PaintHintTrigger::SetDisabled(bool disabled)
{
    isDisabled = disabled;
    if (disabled)
        HideHint();
}

// ---- The hints' off switch ----------------------------------------------------------------------

QZ_PaintHintDisableTrigger::~QZ_PaintHintDisableTrigger() = default;

void QZ_PaintHintDisableTrigger::OnActivated()
{
    QZ_LogicBornTrigger::OnActivated();
    // Hints destroyed since the level was made are skipped.
    for (size_t i = 0; i < paintHintsToDisable.Length(); i++)
        if (Game::Alive(paintHintsToDisable[i]))
            paintHintsToDisable[i]->SetDisabled(true);
}

void QZ_PaintHintDisableTrigger::Reset()
{
    QZ_LogicBornTrigger::Reset();
    if (!resetDisablingWhenDie)
        return;
    // The flag is cleared whether or not this trigger set it. A hint listed by two disabling
    // triggers therefore comes back when either of them has resetDisablingWhenDie.
    for (size_t i = 0; i < paintHintsToDisable.Length(); i++)
        if (Game::Alive(paintHintsToDisable[i]))
            paintHintsToDisable[i]->isDisabled = false;
}

// ---- The form change ----------------------------------------------------------------------------

QZ_ReplaceBornTypeTrigger::~QZ_ReplaceBornTypeTrigger() = default;

void QZ_ReplaceBornTypeTrigger::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    bornType = BornType::Born;
    lookingDirection = MoveDirection::Right;
}

void QZ_ReplaceBornTypeTrigger::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    // Any value other than Born selects the BabyBorn prefab.
    const char* resource = bornType == BornType::Born ? "Born" : "BabyBorn";
    Ref<OrvexEngine::Object> prefab = OrvexEngine::Resources::Load(Game::Text(resource));
    if (!prefab)
    {
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": missing player prefab " + resource));
        return;
    }
    Ref<OrvexEngine::GameObject> spare = gameWorldManager->CreateGameObject(
        prefab, Vector3(0.0f, 0.0f, 0.0f), OrvexEngine::Quaternion::get_identity(), true);
    Ref<QZ_LogicBorn> spareLogic = spare->GetComponent<QZ_LogicBorn>();
    if (!Game::Alive(spareLogic))
    {
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": player prefab " + resource + " has no player"));
        return;
    }
    // The spare is switched off before it is registered, so it waits disabled under the form it
    // stands for.
    gameWorldManager->SetBornEnabled(false, spareLogic);
    gameWorldManager->SetReusedBorn(spare, bornType);
}

void QZ_ReplaceBornTypeTrigger::OnActivated()
{
    if (gameWorldManager->GetBornType() == bornType)
        return;
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    if (!Game::Alive(born))
        return;
    // Other directions leave the player's facing as it is.
    if (lookingDirection == MoveDirection::Left || lookingDirection == MoveDirection::Right)
        born->ForceDirection(lookingDirection);
    // A player who has already finished transforming is swapped at once; otherwise the swap is
    // left to OnUpdateActivated.
    if (born->GetCurrentState() == State::TransformDone)
        ReplaceBorn();
    else
        born->DoTransform();
}

void QZ_ReplaceBornTypeTrigger::OnUpdateActivated()
{
    if (gameWorldManager->GetBornType() != bornType)
    {
        Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
        if (!Game::Alive(born) || born->GetCurrentState() != State::TransformDone)
            return;
        ReplaceBorn();
        // The type is read again because the text may only be enabled once the change has taken
        // effect. Otherwise the next update tries again.
        if (gameWorldManager->GetBornType() != bornType)
            return;
    }
    if (Game::Alive(textToActivateWhenDone))
        textToActivateWhenDone->activateByCodeEnabler = true;
}

void QZ_ReplaceBornTypeTrigger::ReplaceBorn()
{
    // The body is fetched before SetBornType, since the exit must be sent for the body that
    // entered and not for its replacement.
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    // The replaced body never reports leaving.
    if (Game::Alive(born) && objectsThatActivatedTrigger)
        PhysicsTriggerExit(Ref<QZ_Physics>(born->GetBornPhysics().Get()));
    gameWorldManager->SetBornType(bornType);
}

ORVEX_SCRIPT_CLASS(QZ_PaintHintTrigger, GameRegistration::kModule, "", "QZ_PaintHintTrigger")
{
    using namespace GameRegistration;
    using P = QZ_PaintHintTrigger;
    c.Constructor(&P::ScriptConstructor);
    c.Field("hasBeenActivatedSinceLevelStarted", &P::hasBeenActivatedSinceLevelStarted, kRuntime);
    c.Field("hasBeenActivatedSinceLastReset", &P::hasBeenActivatedSinceLastReset, kRuntime);
    c.Field("timeSinceActivated", &P::timeSinceActivated, kRuntime);
    c.Field("deadsSinceActivated", &P::deadsSinceActivated, kRuntime);
    c.Field("doNotActivateUntilEnterTrigger", &P::doNotActivateUntilEnterTrigger, kLevelData);
    c.Field("timeUntilItAppearsInSeconds", &P::timeUntilItAppearsInSeconds, kLevelData);
    c.Field("deadsUntilItAppears", &P::deadsUntilItAppears, kLevelData);
    c.Field("tutorialParticles", &P::tutorialParticles, kRuntime);
    c.Field("resetTimeWhenDie", &P::resetTimeWhenDie, kLevelData);
    c.Field("isDisabled", &P::isDisabled, kRuntime);
    c.Method<&P::UpdatePaintParticles>("UpdatePaintParticles");
    c.Method<&P::SetDisabled>("SetDisabled");
}

ORVEX_SCRIPT_CLASS(QZ_PaintHintDisableTrigger, GameRegistration::kModule, "", "QZ_PaintHintDisableTrigger")
{
    using namespace GameRegistration;
    c.Field("resetDisablingWhenDie", &QZ_PaintHintDisableTrigger::resetDisablingWhenDie, kLevelData);
    c.Field("paintHintsToDisable", &QZ_PaintHintDisableTrigger::paintHintsToDisable, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_ReplaceBornTypeTrigger, GameRegistration::kModule, "", "QZ_ReplaceBornTypeTrigger")
{
    using namespace GameRegistration;
    using R = QZ_ReplaceBornTypeTrigger;
    c.Constructor(&R::ScriptConstructor);
    c.Field("bornType", &R::bornType, kLevelData);
    c.Field("textToActivateWhenDone", &R::textToActivateWhenDone, kLevelData);
    c.Field("lookingDirection", &R::lookingDirection, kLevelData);
    c.Method<&R::ReplaceBorn>("ReplaceBorn");
}
