/*
 * Holds the state that lets one contact influence later movement steps, and declares the
 * operations that read and write it. A terrain contact reaches a colour handler as a QZ_Collision;
 * the handler picks friction and acceleration factors, may rewrite velocity, and sets the bounce
 * or stuck flags. Bounces and sticking outlast the contact: the bounce update keeps steering the
 * vertical speed up to a target height, and the brown update keeps watching one terrain pixel.
 * Order matters within a step, because side bounces are refused once a floor bounce or roof
 * contact has set its flag.
 */
#pragma once

// A body that moves by itself: the movement step (QZ_PhysicsMovable.cpp),
// the terrain collision pass (QZ_PhysicsMovableTerrain.cpp), the paint
// colour effects (QZ_PhysicsMovableColors.cpp) and the reactions to other
// bodies (QZ_PhysicsMovableContacts.cpp). Velocities are world units per
// second, accelerations world units per second squared, each step scaled by
// the frame's Time.deltaTime.

#include "Game/Physics/QZ_Physics.h"
#include "Host/ScriptRuntime/ManagedDictionary.h"

// Forward declarations are enough for the Ref members below; code that calls into a particle
// includes its full header.
class QZ_ParticleItem;
class QZ_GraphicsComponent;

// The colour and object handlers are virtual, so a derived body can change one reaction and keep
// the rest of the step.
class QZ_PhysicsMovable : public QZ_Physics
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsMovable, QZ_Physics)
public:
    bool isAtBorderLeft;
    bool isAtBorderRight;
    bool isJumping;
    Vector2 lastTerrainPixel; // currentTerrainPixel at the end of the previous step
    float slidingAcceleration;
    float currentFrictionFactor;
    float currentAccelerationFactor;
    float currentMaxVelocityFactor;
    Vector3 maxVelocityDefault; // x times currentMaxVelocityFactor; y as it is
    Vector3 accelerationInput;
    Vector3 accelerationGravity;
    Vector3 accelerationSliding;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<int32_t, Vector3>> accelerationModifiers;
    int32_t lastCalculatedTerrainId;
    // Signed slope in degrees under the body; it tilts a green floor bounce and rotates its
    // splash.
    int32_t terrainAngle;
    // The same for the roof; splashes there add 180 degrees so that they hang downwards.
    int32_t roofTerrainAngle;
    // Reloaded from the physics manager on each green side bounce, so a second bounce restarts the
    // time instead of adding to it.
    float neglectFrictionAfterCollisionWithGreenSidesTime;
    ScriptRuntime::Ref<QZ_Terrain> lastTerrain;
    // Set by a green floor bounce. Cleared by green roof or brown contact, by passing the target
    // height, or by a downward velocityModifier while the rise is slow.
    bool isBouncing;
    bool isSlidingLeft;
    bool isSlidingRight;
    // Follows the highest y while not bouncing, is lowered by a bounce on a slope, and restarts
    // from the current y on brown paint.
    float targetBounceHeight; // world y the bounce rises to
    // Together with the speed below, the last point where the rise was within its limit;
    // UpdateBounceStuff scales the allowed speed from this pair, so both must be written together.
    float lastNonCorrectedBounceHeight;
    float lastNonCorrectedBounceSpeed;
    Vector3 lastAppliedVelocity;
    // A green floor bounce sets this, and the green side handlers then do nothing, so one landing
    // in a corner does not bounce twice.
    bool hasBeenGroundedThisFrame;
    bool hasCollisionedWithTerrainRoofThisFrame;
    bool hasChangedTerrainThisFrame;
    ScriptRuntime::Ref<QZ_ParticleItem> iceParticle;
    // Distance from the bottom centre, taken from the sprite size; FollowBodyParticle mirrors x so
    // that the particle trails behind.
    Vector2 iceSpriteDisplacement;
    // While set, no new ice particle is made; an existing one still follows the body.
    bool forceUnattachIceParticle;
    // While set, UnattachIceParticle leaves the particle in place, even when a forced removal asks
    // for it.
    bool blockUnattachIceParticle;
    ScriptRuntime::Ref<QZ_ParticleItem> stickedFloorParticle;
    Vector2 stickedFloorSpriteDisplacement;
    bool forceUnattachStickedFloorParticle;
    bool blockUnattachStickedFloorParticle;
    bool forceUnattachStickedParticle;
    bool blockUnattachStickedParticle;
    // Skips the check of the watched pixel; UpdateBrownStuff clears it again only while the body
    // is awake.
    bool ignoreNextUnstick;
    ScriptRuntime::Ref<QZ_ParticleItem> stickedParticle; // of the sticked kind
    // Fixed offset from the bottom centre, taken when the particle is made and not mirrored by
    // direction.
    Vector2 stickedSpriteDisplacement;
    bool cancelBounce;
    // True when cancelBounce alone stopped a bounce: the body was airborne and fast enough.
    bool cancelledBounce;
    ScriptRuntime::Ref<QZ_GraphicsComponent> graphicsComponent;
    // A contact this low counts as a step, so brown paint there does not catch a body that was not
    // already stuck.
    bool isLessThanQuarterHeightCollisionLeft;
    bool isLessThanQuarterHeightCollisionRight;
    // A side contact this near the top makes SetSticked hold the body to the roof instead of the
    // wall.
    bool isLessThanQuarterHeightCollisionLeftTop;
    bool isLessThanQuarterHeightCollisionRightTop;
    float timeSliding;
    // Checked when sticking starts; clearing it does not by itself drop the flags of a body
    // already stuck.
    bool enableSticking;
    bool appliedRedLastFrame;
    // The pixel whose paint holds the body; if it stops being brown, all three stuck flags are
    // cleared.
    Vector2 terrainPixelToCheckForBrown;
    // Candidates for each side; SetSticked copies the matching one into
    // terrainPixelToCheckForBrown, so they must be current before it runs.
    Vector2 possibleTerrainPixelToCheckForBrownLeft;
    Vector2 possibleTerrainPixelToCheckForBrownRight;
    Vector2 possibleTerrainPixelToCheckForBrownTop;
    bool isBeingPushedRight;
    bool isBeingPushedLeft;
    // Despite the name it refuses roof sticking too, since SetSticked tests it before looking at
    // the direction.
    bool preventFromStickingToWall;
    // Counts green floor, roof and side bounces, whether or not a splash is spawned.
    int32_t numBounces;

    ~QZ_PhysicsMovable() override;
    void ScriptConstructor();

    // ---- Virtual operations added, in slot order --------------------------------------
    virtual void AttachIceParticle();
    virtual void AttachStickedFloorParticle();
    virtual void ApplyVelocityCorrection();
    virtual void ApplyBrownEffect(QZ_Collision c);
    virtual void ApplyBlackEffect(QZ_Collision c);
    virtual void ApplyYellowEffect(QZ_Collision c);
    virtual void ApplyRedEffect(QZ_Collision c);
    virtual void ApplyBlueEffect(QZ_Collision c);
    virtual void ApplyWhiteEffect(QZ_Collision c);
    virtual void ApplyObjectEffectFloor(QZ_Collision c);
    virtual void ApplyObjectEffectLeft(QZ_Collision c);
    virtual void ApplyObjectEffectRight(QZ_Collision c);
    virtual void ApplyObjectEffectRoof(QZ_Collision c);
    virtual void ApplyGreenEffect(QZ_Collision c);
    virtual void ApplyNonTraspassableTerrainEffectRoof(QZ_Collision c);
    virtual void ApplyNonTraspassableTerrainEffectLeft(QZ_Collision c);
    virtual void ApplyNonTraspassableTerrainEffectRight(QZ_Collision c);
    virtual void ApplyTraspassableTerrainEffectFloor();
    virtual Vector3 CalculateAccelerationInput();
    virtual Vector3 CalculateAccelerationSliding();

    // ---- Overrides of the body base -----------------------------------------------------
    float GetFrictionFactor() override;
    bool IsNotOnTerrain() override;
    bool IsOnNotReadedTerrain() override;
    bool IsOnReadedTerrain() override;
    OrvexEngine::Color GetDebugLinesColor() override;
    bool IsConnectedToStatic(Direction d, TerrainColor& collisionColor) override;
    bool IsConnectedToStaticRec(Direction d, TerrainColor& collisionColor) override;
    // Deliberately empty override: the base version does not run for these bodies.
    void LateUpdate() override {}
    void UpdateBounceStuff() override;
    void ChangeColliderHeight(float newHeight, Direction direction, bool progressive, bool updateTargetHeight) override;
    // With true it removes the particles and keeps new ones from being made; with false it only
    // lifts that ban.
    void SetForceUnattachAllParticles(bool unattach) override;
    // Removes the particles once and leaves the ban flags alone, so later contacts can attach new
    // ones.
    void ForceUnAttachAllParticles() override;
    void ChangeColliderWidth(float newWidth, Direction direction, bool progressive, bool updateTargetWidth) override;
    void Initialize() override;
    void SetAccelerationModifier(int32_t modifierId, Vector3 a) override;
    Vector3 GetCurrentMaxVelocity() override;
    Vector3 ApplyMaxSpeed(Vector3 v) override;
    void CalculateCurrentTerrain() override;
    void Enable() override;
    void Reset() override;
    bool HasToCheckCollisions() override { return true; }
    void SetGrounded(bool onTerrain) override;
    void SetOnAir() override;
    void Move() override;
    void CheckCollisionsWithTerrain() override;
    void ResetAllCollisionsWithTerrain() override;
    bool IsPushable() override;
    void UpdateBrownStuff() override;
    void UpdateControlVars() override;
    bool CanBeBurnt() override;
    void UpdateRedCounter() override;
    void SetPositionWithoutDetectingCollisions(Vector3 position) override;

    using QZ_Physics::ChangeColliderHeight;
    using QZ_Physics::ChangeColliderWidth;

    // ---- The movement step (QZ_PhysicsMovable.cpp) --------------------------------------
    Vector3 CalculateAccelerationGravity();
    // An id never set raises the missing-key error.
    Vector3 GetAccelerationModifier(int32_t modifierId);
    Vector3 GetAccelerationFromModifiers();
    Vector3 ApplyFriction(Vector3 v);
    void SetWhiteMovementFactors();
    void SetBlackMovementFactors();
    void SetBlueMovementFactors();
    void SetBrownMovementFactors();
    void SetStickedMovementFactors();
    Vector3 GetAccelerationInput() override { return accelerationInput; }
    bool HasBeenGroundedThisFrame() const { return hasBeenGroundedThisFrame; }
    bool HasChangedTerrainThisFrame() const { return hasChangedTerrainThisFrame; }
    bool IsSliding() const { return isSlidingLeft || isSlidingRight; }
    bool HasTriedToMove() const { return hasTriedToMoveLeft || hasTriedToMoveRight; }
    float GetTargetBounceHeight() const { return targetBounceHeight; }
    // A plain write: if the body is not bouncing and is already higher, the next UpdateBounceStuff
    // raises the target again.
    void SetTargetBounceHeight(float height) { targetBounceHeight = height; }
    // Takes effect the next time an attached particle is positioned.
    void SetParticleDisplacementY(float y) { particleDisplacementY = y; }
    bool IsOnPhysicsTerrain() const { return isOnTerrain; }
    bool IsBeingPushedRight() const { return isBeingPushedRight; }
    bool IsBeingPushedLeft() const { return isBeingPushedLeft; }
    int32_t GetNumBounces() const { return numBounces; }
    bool CancelledBounce() const { return cancelledBounce; }
    // Zero has no sign here: (-2, 3) gives true, (0, 5) gives false.
    static bool IsDifferentSign(float a, float b) { return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f); }

    // ---- Terrain collision (QZ_PhysicsMovableTerrain.cpp) ---------------------------------
    void CorrectPosition(QZ_Collision c);
    void CorrectPositionFloor(QZ_Collision c);
    void CorrectPositionRoof(QZ_Collision c);
    void CorrectPositionLeft(QZ_Collision c);
    void CorrectPositionRight(QZ_Collision c);
    void ApplyNonTraspassableTerrainEffect(QZ_Collision c);
    void ApplyNonTraspassableTerrainEffectFloor(QZ_Collision c);
    void ApplyTraspassableTerrainEffect(QZ_Collision c);
    void OnRoofCollision(QZ_Collision c);
    bool NeedsCheckingBecauseOfBrown();
    bool IsCollisionWithLessthanMaxTerrainAngle(Direction d);
    bool IsAtTerrainBorder();
    bool HasCollidedWithGreenFloor();
    void CheckSliding();

    // ---- Colour effects (QZ_PhysicsMovableColors.cpp) -------------------------------------
    void ApplyGreenEffectFloor();
    void ApplyGreenEffectRoof(QZ_Collision c);
    void ApplyGreenEffectLeft();
    void ApplyGreenEffectRight();
    // Returns true if the body was stopped and stuck, false if sticking is disabled or prevented.
    bool SetSticked(Direction stickingDirection, bool ignoreNextUnstickValue);
    // Returns true if the stuck state was rebuilt; the caller then skips its remaining checks for
    // that step.
    bool RecalculateStickingIfNeeded();
    void CalculateInitialCheckBrownPixels();
    void SetEnableSticking(bool enable) { enableSticking = enable; }
    void SetCancelBounce(bool cancel);
    void UnattachIceParticle();
    void UnattachStickedFloorParticle();
    void AttachStickedParticle(Direction d);
    void UnattachStickedParticle(bool force);
    void UpdateStickedParticlePosition();
    void SetBlockUnattachParticle(bool block);

    // ---- Body contacts (QZ_PhysicsMovableContacts.cpp) ------------------------------------
    void ApplyObjectEffect(QZ_Collision c);
    void SetOtherObjectToThisRightBorder(QZ_Collision c);
    void SetOtherObjectToThisLeftBorder(QZ_Collision c);
    void SetThisToOtherObjectRightBorder(QZ_Collision c);
    void SetThisToOtherObjectLeftBorder(QZ_Collision c);
    void ApplyTwoPushableHoritzontalCollision(QZ_Collision c, Direction d);
    static void SwapVelocities(const ScriptRuntime::Ref<QZ_Physics>& a, const ScriptRuntime::Ref<QZ_Physics>& b);
    void UpdateBeingPushed();

protected:
    // One side test of the terrain pass; `retest` is the side re-test after a
    // vertical correction (end column X0, the current row).
    bool TestTerrainSide(Direction side, bool retest, float x0, bool& isAngleCollision);
    bool TestTerrainRoof();
    bool TestTerrainFloor();
    // The anchor is a TextAnchor value passed as an integer and cast back inside.
    void PlaceBounceParticle(OrvexEngine::Vector3 position, int32_t anchor, float rotationZ, float scale);
    // With inverted set, the particle faces against the movement; its position is the same either
    // way.
    void FollowBodyParticle(const ScriptRuntime::Ref<QZ_ParticleItem>& particle, Vector2 displacement, bool inverted);
    void SideEffect(QZ_Collision c, bool left);
};
