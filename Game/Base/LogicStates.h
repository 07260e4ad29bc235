#pragma once

// The states of all level logic, in declaration order: a state's value is its
// position, from 0 (Idle) to 197 (FastFadeOut). X(name) for each.

// clang-format off
#define QZ_LOGIC_STATES(X) \
    X(Idle) X(Walk) X(Die) X(DieByFalling) X(JumpRising) X(Fall) X(Landing) X(PushLoop) X(SlideLoop) \
    X(LearnColor) X(TurningAround) X(Chase) X(Attack) X(Patrolling) X(LosingTargetScream) X(Roaring) \
    X(Activated) X(ActivatedButCantActivateAgain) X(NeverActivated) X(Disactivated) X(Crash) X(Spawn) \
    X(PerformingAnimation) X(RemoveAllPainting) X(Flash) X(Restoring) X(RemoveAllPaintingFirstTime) \
    X(FlashFirstTime) X(RestoringFirstTime) X(Bouncing) X(Roar) X(Blocked) X(Unblocked) X(Sleep) X(Wake) \
    X(JumpStart) X(StickedStart) X(JumpTop) X(IdleBorder) X(PushStart) X(PushEnd) X(Turn) X(IceWalkLoop) \
    X(IceStopLoop) X(IceStopEnd) X(SlideStop) X(IceWalkEnd) X(WalkStart) X(WalkEnd) X(Step00) X(Step01) \
    X(Step02) X(Step03) X(Step04) X(Step05) X(Step06) X(Step07) X(Step08) X(Step09) X(Step10) \
    X(StoryTellingMode) X(Show) X(Hide) X(JustRebornDisactivated) X(JustRebornActivated) X(Taken) \
    X(StickedLoop) X(WalkToChase) X(LosingTargetToWalk) X(DieMorphed) X(DieUnmorphed) X(IceChase) \
    X(StickedStartMorphed) X(StickedStartUnmorphed) X(StickedLoopMorphed) X(StickedLoopUnmorphed) \
    X(CrashUnmorphed) X(CrashMorphed) X(SlideLoopUnmorphed) X(SlideLoopMorphed) X(FallUnmorphed) \
    X(FallMorphed) X(LandingUnmorphed) X(LandingMorphed) X(BouncingMorphed) X(BouncingUnmorphed) \
    X(ScreamAfterAttack) X(LosingTarget) X(TurnToChase) X(CannotBeActivated) X(IceWalkStart) \
    X(IdleAfterBorder) X(PushUp) X(PushDown) X(Step11) X(Step12) X(Step13) X(Step14) X(Step15) \
    X(StoppedAtMaxY) X(StoppedAtMinY) X(Skid) X(InitializeProbe) X(DoingProbeShot) X(ResultsCalculated) \
    X(CalculatingResults) X(Disconnected) X(RemovePaintings) X(RemovePaintingsToIdle) X(SleepStart) \
    X(SleepInhale) X(SleepExhale) X(Stunt) X(AttackStart) X(AttackEnd) X(Alert) X(ReturningToCenter) \
    X(Center) X(RemovePaintingsEnd) X(IdleToRemovePaintings) X(IdleAlternate) X(IdleToAlert) \
    X(AlertToIdle) X(RecuperationFromAttack) X(ReachedPosition) X(StartFlashing) X(Flashing) \
    X(StopFlashing) X(Painting) X(FadeIn) X(WaitingToFadeOut) X(FadeOut) X(Moving) X(IdleAlternate2) \
    X(VoidStart) X(VoidStartToChase) X(VoidEatScreen) X(TeleportAppearStart) X(TeleportAppear) \
    X(TeleportDisappear) X(DoTransform) X(TransformDone) X(IdleBlink) X(IdleCold) X(IdleHot) X(Sneeze) \
    X(IdleToHot) X(HotToIdle) X(DoTransformStart) X(IdleAfterLosingTarget) X(PerformingAnimationStart) \
    X(PerformingAnimationEnd) X(PerformingAnimationWalk) X(VoidEatScreenEnded) X(Step16) X(Step17) \
    X(Step18) X(Step19) X(Step20) X(Step21) X(Step22) X(Step23) X(Step24) X(Step25) X(Step26) X(Step27) \
    X(Step28) X(Step29) X(Step30) X(Step31) X(Step32) X(Step33) X(Step34) X(Step35) X(Step36) X(Step37) \
    X(Step38) X(Step39) X(Step40) X(Step41) X(Step42) X(Step43) X(Step44) X(Step45) X(Look) X(InitIdle) \
    X(PaintStart) X(ClickStart) X(EraseStart) X(EraseLoop) X(IdleStart) X(EraseEnd) X(PaintLoop) \
    X(NoPaintLeftStart) X(NoPaintLeftLoop) X(NoPaintLeftEnd) X(PaintEnd) X(FastFadeOut)
// clang-format on
