/*
 * Gives the creature code one named pointer per text that sprites, sounds, particles, child
 * lookups and materials are addressed by. The prefix of a constant tells which creature owns it,
 * and the text itself is often shared: "Idle" and "Attack" appear under several prefixes. Being
 * inline constexpr, each name has a single definition for all including files, and the literals
 * live as long as the program, so a pointer may be kept. Equal literals need not share an address,
 * so compare the text and not the pointer. QZ_BabyBorn.cpp shows the usual path: a constant goes
 * through Game::Text into a script string, then to the sprite, sound or particle call.
 */
#pragma once

// The text constants of the creatures: sprite animations, sounds, particle
// animations and log lines. The content uses the same names.

namespace CreatureTexts
{
// The Devuradidu's animations; "Walk" is also its ice walk.
inline constexpr const char* kDevuradiduIdle = "Idle";
inline constexpr const char* kDevuradiduWalk = "Walk";
inline constexpr const char* kDevuradiduTurn = "Turn";
inline constexpr const char* kDevuradiduTransform = "Transform";
inline constexpr const char* kDevuradiduChase = "Chase";
// The chase has a text of its own on ice, while the walk reuses "Walk": changing kDevuradiduWalk
// changes the ice walk as well.
inline constexpr const char* kDevuradiduIceChase = "IceChase";
inline constexpr const char* kDevuradiduAttack = "Attack";
inline constexpr const char* kDevuradiduScream = "Scream";
// Crash, fall, land and die come in pairs, one text for the walk and one for the chase, so the
// code that picks one has to know which of the two was going on.
inline constexpr const char* kDevuradiduCrashWalk = "CrashWalk";
inline constexpr const char* kDevuradiduCrashChase = "CrashChase";
inline constexpr const char* kDevuradiduFallWalk = "FallWalk";
inline constexpr const char* kDevuradiduFallChase = "FallChase";
inline constexpr const char* kDevuradiduLandWalk = "LandWalk";
inline constexpr const char* kDevuradiduLandChase = "LandChase";
inline constexpr const char* kDevuradiduDieWalk = "DieWalk";
inline constexpr const char* kDevuradiduDieChase = "DieChase";
// Being stuck to the roof has one text for both walk and chase, unlike the wall texts below.
inline constexpr const char* kDevuradiduStuckRoof = "StuckRoof";
// The wall texts form a two by two set: start or loop, each for walk or chase.
// "StuckWallStartWalk" goes with "StuckWallLoopWalk", not with a Chase loop.
inline constexpr const char* kDevuradiduStuckWallStartWalk = "StuckWallStartWalk";
inline constexpr const char* kDevuradiduStuckWallLoopWalk = "StuckWallLoopWalk";
inline constexpr const char* kDevuradiduStuckWallStartChase = "StuckWallStartChase";
inline constexpr const char* kDevuradiduStuckWallLoopChase = "StuckWallLoopChase";
// Names a particle's animation, so it belongs in a particle call and not in one to the creature's
// own sprite.
inline constexpr const char* kDevuradiduRespawnParticle = "DevuradiduRespawn";
// The Devuradidu's sounds.
inline constexpr const char* kDevuradiduStepSound = "DevuradiduStep";
inline constexpr const char* kDevuradiduRunSound = "DevuradiduRun";
inline constexpr const char* kDevuradiduRoarSound = "DevuradiduRoar";
inline constexpr const char* kDevuradiduCrashSound = "DevuradiduCrash";
inline constexpr const char* kDevuradiduDeathSound = "DevuradiduDie";

// The Vizozuz's animations, sounds and eaten-paint particles.
inline constexpr const char* kVizozuzWalk = "Walk";
inline constexpr const char* kVizozuzTurn = "Turn";
inline constexpr const char* kVizozuzAttack = "Attack";
inline constexpr const char* kVizozuzDie = "Die";
// Sound texts carry the creature's name while animation texts mostly do not: "Walk" is repeated by
// other creatures, "VizozuzWalk" is not.
inline constexpr const char* kVizozuzWalkSound = "VizozuzWalk";
inline constexpr const char* kVizozuzAttackSound = "VizozuzAttack";
inline constexpr const char* kVizozuzDeathSound = "VizozuzDie";
inline constexpr const char* kVizozuzPaintParticle = "VizozuzPaint";

// The Zazirazovu's children (its fire checker is the mechanisms' "FireChecker"),
// animations and sounds.
inline constexpr const char* kZazirazovuAwakeTrigger = "AwakeTrigger";
// The Vedededez has a child of the same name, as it has an "AwakeTrigger", so these names single
// out a child only within one creature.
inline constexpr const char* kZazirazovuSleepTrigger = "SleepTrigger";
inline constexpr const char* kZazirazovuActivateKillTrigger = "ActivateKillTrigger";
inline constexpr const char* kZazirazovuIdle = "Idle";
// The Rudozovoz has no death texts of its own: a change here or in kZazirazovuDeathSound changes
// its death too.
inline constexpr const char* kZazirazovuDie = "Die";
inline constexpr const char* kZazirazovuAttack = "Attack";
inline constexpr const char* kZazirazovuWake = "Wake";
inline constexpr const char* kZazirazovuSleepStart = "SleepStart";
inline constexpr const char* kZazirazovuInhale = "Inhale";
inline constexpr const char* kZazirazovuExhale = "Exhale";
inline constexpr const char* kZazirazovuAttackEnd = "AttackEnd";
inline constexpr const char* kZazirazovuDeathSound = "ZazirazovuDie";
inline constexpr const char* kZazirazovuAttackSound = "ZazirazovuAttack";
inline constexpr const char* kZazirazovuInhaleSound = "ZazirazovuInhale";
inline constexpr const char* kZazirazovuExhaleSound = "ZazirazovuExhale";

// The Void's animation and its two moving magenta backgrounds.
inline constexpr const char* kVoidAnimation = "Void";
// The two backgrounds differ by the final digit alone and are separate names, so each needs its
// own lookup.
inline constexpr const char* kVoidMagentaBackground1 = "MagentaBackground1";
inline constexpr const char* kVoidMagentaBackground2 = "MagentaBackground2";

// The boxes' animations and sounds.
inline constexpr const char* kBoxIdle = "Idle";
inline constexpr const char* kBoxSqueezed = "Squeezed";
inline constexpr const char* kBoxBreak = "Break";
inline constexpr const char* kBoxSlideSound = "BoxSlide";
inline constexpr const char* kBoxImpactSound = "BoxImpact";
inline constexpr const char* kMetalBoxSlideSound = "MetalBoxSlide";
inline constexpr const char* kMetalBoxLandSound = "MetalBoxLand";

// The baby form's animations (idle, walk and turn as the creatures'), sounds
// and trail particle.
inline constexpr const char* kBabyIdle = "Idle";
// QZ_BabyBorn plays this for more than walking: the ice walk's start and loop, the ice stop's
// loop, the push loop and the slide loop all use it.
inline constexpr const char* kBabyWalk = "Walk";
inline constexpr const char* kBabyTurn = "Turn";
inline constexpr const char* kBabyJumpStart = "BabyJumpStart";
// The same text as kBabyJumpSound, one for the sprite and one for the sound call. The animation
// serves rising, bouncing and being stuck to a surface.
inline constexpr const char* kBabyJump = "BabyJump";
inline constexpr const char* kBabyJumpTop = "BabyJumpTop";
inline constexpr const char* kBabyFall = "BabyFall";
// Also the baby's death animation; there is no separate one. kBabyLandingSound has the same text
// but is not played at death.
inline constexpr const char* kBabyLanding = "BabyLanding";
// Played at the start and the end of a push, and for the idle blink.
inline constexpr const char* kBabyPush = "BabyPush";
// Also closes the ice walk, in State::IceWalkEnd.
inline constexpr const char* kBabyLearnColor = "BabyLearnColor";
// Serves the look state and the first step of the transformation, before kBabyTransform takes
// over.
inline constexpr const char* kBabyLook = "BabyLook";
inline constexpr const char* kBabyTransform = "BabyTransform";
// Heard at a jump's start, on rising or falling away from a surface the baby was stuck to, and
// when the transformation begins.
inline constexpr const char* kBabyJumpSound = "BabyJump";
inline constexpr const char* kBabyLandingSound = "BabyLanding";
inline constexpr const char* kBabyDeathSound = "BabyDie";
// The animation text handed to InitParticle for each piece of the paint trail.
inline constexpr const char* kBabyTrailParticle = "BabyTrail";

// The Rudozovoz's animations and sounds (it dies with the Zazirazovu's
// animation and sound) and its wind material's tint.
inline constexpr const char* kRudozovozIdle = "Idle";
inline constexpr const char* kRudozovozAttack = "Attack";
inline constexpr const char* kRudozovozSuckSound = "RudozovozSuck";
inline constexpr const char* kRudozovozAttackSound = "RudozovozAttack";
// A material property name, leading underscore included, not an animation or sound. The
// Vadizudada's beam uses the same property name.
inline constexpr const char* kRudozovozWindTint = "_TintColor";

// The Dudeved's and the Zevirerer's animations and sounds.
inline constexpr const char* kDudevedIdle = "Idle";
inline constexpr const char* kDudevedSpawn = "Spawn";
inline constexpr const char* kDudevedAttack = "Attack";
inline constexpr const char* kDudevedDie = "Die";
inline constexpr const char* kDudevedSpawnSound = "DudevedSpawn";
inline constexpr const char* kDudevedAttackSound = "DudevedAttack";
inline constexpr const char* kDudevedDeathSound = "DudevedDie";
inline constexpr const char* kZevirererIdle = "Idle";
// The dive has a start and a loop animation but a single sound text, kZevirererDiveSound.
inline constexpr const char* kZevirererDiveStart = "DiveStart";
inline constexpr const char* kZevirererDiveLoop = "DiveLoop";
inline constexpr const char* kZevirererCrash = "Crash";
inline constexpr const char* kZevirererDiveSound = "ZevirererDive";
inline constexpr const char* kZevirererCrashSound = "ZevirererCrash";

// The Vadizudada's wake trigger child, animations (it dies with the
// Zazirazovu's animation), sounds (one sound wakes, turns and skids it) and
// its beam material's tint.
inline constexpr const char* kVadizudadaAwakeTrigger = "AwakeTrigger";
inline constexpr const char* kVadizudadaIdle = "Idle";
inline constexpr const char* kVadizudadaWalk = "Walk";
inline constexpr const char* kVadizudadaDie = "Die";
inline constexpr const char* kVadizudadaAttack = "Attack";
inline constexpr const char* kVadizudadaWake = "Wake";
inline constexpr const char* kVadizudadaTurn = "Turn";
inline constexpr const char* kVadizudadaSkid = "Skid";
inline constexpr const char* kVadizudadaSleepStart = "SleepStart";
inline constexpr const char* kVadizudadaInhale = "Inhale";
inline constexpr const char* kVadizudadaExhale = "Exhale";
inline constexpr const char* kVadizudadaWalkSound = "VadizudadaWalk";
// Waking, turning and skidding have three animation texts and this one sound, so a change is heard
// in all three.
inline constexpr const char* kVadizudadaTurnSound = "VadizudadaTurn";
inline constexpr const char* kVadizudadaAttackSound = "VadizudadaAttack";
inline constexpr const char* kVadizudadaDeathSound = "VadizudadaDie";
inline constexpr const char* kVadizudadaInhaleSound = "VadizudadaInhale";
inline constexpr const char* kVadizudadaExhaleSound = "VadizudadaExhale";
inline constexpr const char* kVadizudadaBeamTint = "_TintColor";

// The Vedededez's parts (each arm under a holder of its own), animations of
// head and arms, sounds and its unexpected-state line.
inline constexpr const char* kVedededezArm1Holder = "Arm1Holder";
// The arm's own name is the holder's without "Holder". A lookup has to match the whole name, as
// "Arm1" is also the beginning of "Arm1Holder".
inline constexpr const char* kVedededezArm1 = "Arm1";
inline constexpr const char* kVedededezArm2Holder = "Arm2Holder";
inline constexpr const char* kVedededezArm2 = "Arm2";
inline constexpr const char* kVedededezEye = "Eye";
inline constexpr const char* kVedededezAlertTrigger = "AlertTrigger";
inline constexpr const char* kVedededezAwakeTrigger = "AwakeTrigger";
inline constexpr const char* kVedededezSleepTrigger = "SleepTrigger";
inline constexpr const char* kVedededezIdle = "Idle";
inline constexpr const char* kVedededezWake = "Wake";
inline constexpr const char* kVedededezInhale = "Inhale";
inline constexpr const char* kVedededezExhale = "Exhale";
inline constexpr const char* kVedededezStunt = "Stunt";
inline constexpr const char* kVedededezAttack = "Attack";
inline constexpr const char* kVedededezAttackEnd = "AttackEnd";
inline constexpr const char* kVedededezAlert = "Alert";
// The arms have a set of their own beside the head's: their resting text is "Rest", where the
// head's is "Idle".
inline constexpr const char* kVedededezArmRest = "Rest";
inline constexpr const char* kVedededezArmLift = "Lift";
// The change between idle and alert has one text per direction, so going back is an animation of
// its own and not this one reversed.
inline constexpr const char* kVedededezArmIdleToAlert = "IdleToAlert";
inline constexpr const char* kVedededezArmAlertToIdle = "AlertToIdle";
inline constexpr const char* kVedededezAttackSound = "VedededezAttack";
inline constexpr const char* kVedededezStuntSound = "VedededezStunt";
inline constexpr const char* kVedededezInhaleSound = "VedededezInhale";
inline constexpr const char* kVedededezExhaleSound = "VedededezExhale";
} // namespace CreatureTexts
