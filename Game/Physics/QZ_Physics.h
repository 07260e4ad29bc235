#pragma once

// The base of every body of the game's own physics: its box relative to the
// transform position, velocities, terrain tracking, grounding and falling
// flags, this frame's contacts, burning and attached fire particles, and its
// collision layers. It registers with the physics manager and declares the
// operations the moving bodies implement; its own versions are those of a
// body that never moves by itself.

#include "Game/Base/KeptFirstComponent.h"
#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Transform.h"

class QZ_PhysicsManager;
class QZ_ScreenMap;
class QZ_GameWorld;
class QZ_ParticleItem;

class QZ_Physics : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Physics, OrvexEngine::MonoBehaviour)
public:
    template <class T>
    using RefList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    using Vector2 = OrvexEngine::Vector2;
    using Vector3 = OrvexEngine::Vector3;

    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    int32_t id; // given by the manager at the first enable; -1 before
    Vector3 initPos;
    Vector3 initScale;
    OrvexEngine::Quaternion initRotation;
    Vector3 lastPosition; // at the last control update
    bool my_enabled;
    bool affectedByGravity;
    bool disactivateGravityTemporarily;
    bool affectedByMagnets;
    bool canMove; // false until the first Reset
    bool displacesOtherObjectsWhenCollision;
    bool isPushable;
    bool enabledThisFrame;
    QZ_Quad quad; // relative to the transform position
    bool isMoving;
    Vector3 lastMovement; // previous position minus current position
    bool hasTriedToMoveLeft;
    bool hasTriedToMoveRight;
    bool hasToRecalculateStickPixel;
    bool isStickedToLeft;
    bool isStickedToRight;
    bool isStickedToTop;
    bool isStickedFloor;
    bool wasStickedToTop;
    bool wasStickedToLeft;
    bool wasStickedToRight;
    Vector3 velocityBeforeSticked;
    bool canActivateTriggers;
    bool isPushingSomething;
    bool canTryPushing;
    Vector3 lastPositionOnTerrain;
    bool marked; // visit mark of the searches over touching bodies
    ScriptRuntime::Ref<QZ_Terrain> currentTerrain;
    Vector2 currentTerrainPixel; // the bottom centre in the terrain's pixels
    bool isGrounded;
    bool justStartedFalling;
    bool wasOnTerrainBeforeStartedFalling;
    float timeToStartFalling; // seconds left of the glide after leaving the ground
    bool isOnTerrain;
    bool isOverIce;
    bool wasOverIce;
    bool isOutOfTerrain;
    float elapsedTimeOutOfTerrain;
    bool isOnTerrainThisFrame;
    bool wasOnTerrainLastFrame;
    ScriptRuntime::Ref<QZ_CollisionsInfo> collisionInfo;
    float physicsWidth;
    float physicsHeight;
    Vector3 velocity;
    Vector3 lastVelocity;
    Vector3 lastVelocityTwoFramesAgo;
    Vector3 velocityModifier; // lent by mechanisms; added by the movement step
    Vector3 acceleration;
    bool default_Enabled;
    bool disableAutoSleeping;
    bool hasToCheckCollisions;
    CollisionLayer collisionLayer;
    ScriptRuntime::Ref<ScriptRuntime::List<CollisionLayer>> doNotCollisionWith;
    bool redApplyed;  // on red paint this frame
    float redCounter; // seconds of burning
    bool ignoreTerrainCollisions;
    bool ignoreObjectCollisions; // meets only physics triggers
    bool disableCollisionsFromFloor;
    bool ignoreCheckGroundedForRed;
    float targetHeight;
    float targetWidth;
    Direction changeHeightDirection;
    Direction changeWidthDirection;
    float initWidth;
    float initHeight;
    float progressiveColliderChangeSpeed; // world units per second
    int32_t framesForGrounding;
    RefList<QZ_ParticleItem> fireParticleList; // of the fire kind
    ScriptRuntime::Ref<ScriptRuntime::List<Vector2>> fireSpriteDisplacementList;
    int32_t numberOfFireParticles;
    float fireParticleSize;
    float sizeVariation;
    float particleDisplacementHeightPerc;
    float particleDisplacementHeightPercVariation;
    float xPositionVariation;
    bool spawnParticles;
    float particleDisplacementY;
    bool hasBeenOnTerrainOnce;
    int32_t skipFrames; // steps at the start that move only vertically

    ~QZ_Physics() override;
    void ScriptConstructor();

    // ---- Virtual operations, in slot order ----------------------------------------
    virtual Vector3 GetAccelerationInput();
    virtual float GetFrictionFactor();
    virtual bool IsNotOnTerrain();
    virtual bool IsOnNotReadedTerrain();
    virtual bool IsOnReadedTerrain();
    virtual bool IsOverOutOfTerrainElapsedTime();
    virtual OrvexEngine::Color GetDebugLinesColor();
    virtual bool IsConnectedToStatic(Direction d, TerrainColor& collisionColor);
    virtual bool IsConnectedToStaticRec(Direction d, TerrainColor& collisionColor);
    virtual void NotifyOverlaping(ScriptRuntime::Ref<QZ_Physics> overlappingObject);
    virtual void LateUpdate();
    virtual void UpdateBounceStuff();
    virtual void UpdateGraphicsDisplacement();
    virtual void ChangeColliderHeight(float newHeight, Direction direction, bool progressive, bool updateTargetHeight);
    virtual void DoFireParticleEffects();
    virtual void AttachFireParticle();
    virtual void SetForceUnattachAllParticles(bool unattach);
    virtual void ForceUnAttachAllParticles();
    virtual void ChangeColliderWidth(float newWidth, Direction direction, bool progressive, bool updateTargetWidth);
    virtual void Initialize();
    virtual void SetAccelerationModifier(int32_t modifierId, Vector3 a);
    virtual Vector3 GetCurrentMaxVelocity();
    virtual Vector3 ApplyMaxSpeed(Vector3 v);
    virtual QZ_Quad CalculatePhysicsDimensions();
    virtual void CalculateCurrentTerrain();
    virtual void SetHasBeenOnTerrainOnce();
    virtual bool CanUpdateTerrainStuff();
    virtual void Disable();
    virtual void Enable();
    virtual bool CanStackObjectsOnTop();
    virtual void PreReset();
    virtual void Reset();
    virtual bool HasToCheckCollisions();
    virtual void SetGrounded(bool onTerrain);
    virtual void SetOnAir();
    virtual void Move();
    virtual void CheckCollisionsWithTerrain();
    virtual void ResetAllCollisionsWithTerrain();
    virtual void SaveState();
    virtual bool IsTrigger();
    virtual bool IsPushable();
    virtual bool IsCharacter();
    virtual void UpdateBrownStuff();
    virtual void UpdateControlVars();
    virtual void ResetRedStuff();
    virtual bool CanBeBurnt();
    virtual void UpdateRedCounter();
    virtual void SetPositionWithoutDetectingCollisions(Vector3 position);
    virtual void AddForce(Vector3 force);
    virtual void ApplyColorEffect(QZ_Collision collision);

    // ---- Non-virtual operations -----------------------------------------------------
    ScriptRuntime::Ref<QZ_PhysicsManager> GetPhysicsManager() const;
    void SetIgnoreObjectsCollisions(bool activated);
    void RecalculateCollisionsLayers();
    // One half of the pair rule; the manager's table uses both.
    bool CanCollisionWith(const ScriptRuntime::Ref<QZ_Physics>& p);
    CollisionLayer GetCollisionLayer() const { return collisionLayer; }
    Vector3 GetPosition();
    Vector3 GetLastPosition() const { return lastPosition; }
    bool IsOverIce() const { return isOverIce; }
    bool IsOnTerrain() const { return isOnTerrain || (justStartedFalling && wasOnTerrainBeforeStartedFalling); }
    bool IsOnAir() const { return !isGrounded && !justStartedFalling && framesForGrounding <= 0; }
    bool JustStartedFallingButIsGrounded() const { return justStartedFalling; }
    bool IsGrounded() const { return isGrounded || framesForGrounding > 0; }
    Vector3 GetLastMovement() const { return lastMovement; }
    Vector2 GetCurrentTerrainPixel() const { return currentTerrainPixel; }
    ScriptRuntime::Ref<QZ_Terrain> GetCurrentTerrain() const { return currentTerrain; }
    bool IsInsideTerrain() const { return currentTerrain != nullptr; }
    float GetHeight() const { return quad.height; }
    float GetWidth() const { return quad.width; }
    void ChangeColliderHeight(float newHeight, Direction direction, bool progressive)
    {
        ChangeColliderHeight(newHeight, direction, progressive, true);
    }
    void ChangeColliderWidth(float newWidth, Direction direction, bool progressive)
    {
        ChangeColliderWidth(newWidth, direction, progressive, true);
    }
    // World points: the transform position plus the quad's point.
    Vector3 GetCenterPosition();
    Vector3 GetBottomCenterPosition();
    Vector3 GetTopCenterPosition();
    Vector3 GetCenterLeftPosition();
    Vector3 GetCenterRightPosition();
    Vector3 GetTopLeftPosition();
    Vector3 GetTopRightPosition();
    Vector3 GetBottomLeftPosition();
    Vector3 GetBottomRightPosition();
    // The same from lastPosition.
    Vector3 GetLastCenterPosition() const { return lastPosition + quad.GetCenterPosition(); }
    Vector3 GetLastBottomCenterPosition() const { return lastPosition + quad.GetBottomCenterPosition(); }
    Vector3 GetLastTopCenterPosition() const { return lastPosition + quad.GetTopCenterPosition(); }
    Vector3 GetLastCenterLeftPosition() const { return lastPosition + quad.GetCenterLeftPosition(); }
    Vector3 GetLastCenterRightPosition() const { return lastPosition + quad.GetCenterRightPosition(); }
    Vector3 GetLastTopLeftPosition() const { return lastPosition + quad.GetTopLeftPosition(); }
    Vector3 GetLastTopRightPosition() const { return lastPosition + quad.GetTopRightPosition(); }
    Vector3 GetLastBottomLeftPosition() const { return lastPosition + quad.GetBottomLeftPosition(); }
    Vector3 GetLastBottomRightPosition() const { return lastPosition + quad.GetBottomRightPosition(); }
    Vector3 GetVelocity() const { return velocity; }
    Vector3 GetLastVelocity() const { return lastVelocity; }
    Vector3 GetVelocityTwoFramesAgo() const { return lastVelocityTwoFramesAgo; }
    void SetVelocity(Vector3 newV) { velocity = ApplyMaxSpeed(newV); }
    Vector3 GetVelocityModifier() const { return velocityModifier; }
    void SetVelocityModifier(Vector3 v) { velocityModifier = v; }
    float GetMinXVelocityFromRightConnectedCollisions();
    float GetMaxXVelocityFromLeftConnectedCollisions();
    bool IsEnabled() const { return my_enabled; }
    bool CanMove() const { return canMove; }
    void SetCanMove(bool value) { canMove = value; }
    bool IsSleeping();
    void SetGravityTemporarilyDisactivated(bool value);
    bool IsGravityTemporarilyDisactivated() const { return disactivateGravityTemporarily; }
    void SetFramesForGrounding(int32_t frames) { framesForGrounding = frames; }
    bool IsStickedNotFloor() const { return isStickedToLeft || isStickedToRight || isStickedToTop; }
    bool WasStickedNotFloor() const { return wasStickedToLeft || wasStickedToRight || wasStickedToTop; }
    void UpdatePushingStuff() { isPushingSomething = false; }
    void UpdateIceStuff();
    void ActivateBurnThisFrame() { redApplyed = true; }
    bool IsCollisionWithObject(const ScriptRuntime::Ref<QZ_CollisionDirection>& colli,
                               const ScriptRuntime::Ref<QZ_Physics>& o) const;
    bool IsCollisionWithObject(Direction d, const ScriptRuntime::Ref<QZ_Physics>& o) const;
    bool HasCollidedWithObject(const ScriptRuntime::Ref<QZ_Physics>& o) const;
    // The manager's sort key: y of the bottom centre.
    float CalculateCheckCollisionsOrder();
    void AddCollisionWithObject(Direction d, ScriptRuntime::Ref<QZ_Physics> otherObject);
    void UpdateOutSideTerrainStatus();
    void printC(ScriptRuntime::Ref<ScriptRuntime::String> text);
    void SaveNewInitialTransform();
    void SaveNewInitialDimensions();
    void UnattachFireParticle(bool force);
    void UpdateFireParticlePosition();

    // The messages that report burning and death, up the object hierarchy.
    void SendBurning(float perc);
    void SendKillIt(int32_t wayToDie);

protected:
    // get_transform(): a live component's transform is its object's for the
    // component's life, so the one found for this native object is kept (the
    // manager asks every body for its position several times a frame).
    const ScriptRuntime::Ref<OrvexEngine::Transform>& OwnTransform() const
    {
        return ownTransform.OfOwn(*this, [](const QZ_Physics& p) { return p.get_transform(); });
    }

private:
    mutable KeptFirstComponent<OrvexEngine::Transform> ownTransform;
    void ResizeCollider(bool vertical, float newSize, Direction direction, bool progressive, bool updateTarget);
    void ProgressiveResize(bool vertical);
};
