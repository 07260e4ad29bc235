#pragma once

// What one body touches this frame, side by side: at most one terrain
// contact per side (the last recorded wins) and any number of contacts with
// other bodies (colour Object), in the order they were recorded.

#include "Game/Physics/PhysicsTypes.h"
#include "Game/Terrain/TerrainColor.h"
#include "Host/ScriptRuntime/ManagedList.h"

class QZ_Physics;

// The opposite side: Floor <-> Roof, Left <-> Right.
Direction OppositeDirection(Direction d);

struct QZ_Collision
{
    ORVEX_SCRIPT_VALUE(QZ_Collision)
public:
    bool hasCollided;
    TerrainColor collisionColor;
    ScriptRuntime::Ref<QZ_Physics> otherObject; // null for terrain contacts
    Direction direction;                        // the side of the owning body
    float paramF;                               // terrain contacts: the world coordinate to stand at
    int32_t paramI;                             // terrain contacts: the same as a code-map pixel
    bool resolved;                              // left alone by the recording
};

// One side of one body; owned by its QZ_CollisionsInfo.
class QZ_CollisionDirection final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_CollisionDirection, ScriptRuntime::Object)
public:
    Direction direction;
    ScriptRuntime::Ref<ScriptRuntime::List<QZ_Collision>> collisionsWithObjects;
    QZ_Collision collisionWithTerrain;
    QZ_Collision col; // scratch record of AddCollision

    ~QZ_CollisionDirection() override;
    static ScriptRuntime::Ref<QZ_CollisionDirection> New(Direction d);

    // Body contacts, or a terrain contact of a colour other than White.
    bool HasCollided() const;
    // Object contacts go to the list, every other colour replaces the terrain record.
    QZ_Collision AddCollision(TerrainColor collisionColor, ScriptRuntime::Ref<QZ_Physics> otherObject, float paramF,
                              int32_t paramI);
    QZ_Collision AddCollision(TerrainColor collisionColor) { return AddCollision(collisionColor, nullptr, 0.0f, 0); }
    QZ_Collision AddCollision(TerrainColor collisionColor, ScriptRuntime::Ref<QZ_Physics> otherObject)
    {
        return AddCollision(collisionColor, std::move(otherObject), 0.0f, 0);
    }
    int32_t GetObjectCount() const { return collisionsWithObjects->Count(); }
};

// The four sides of one body; they exist only after Initialize.
class QZ_CollisionsInfo final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_CollisionsInfo, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<QZ_CollisionDirection> Floor;
    ScriptRuntime::Ref<QZ_CollisionDirection> Roof;
    ScriptRuntime::Ref<QZ_CollisionDirection> Left;
    ScriptRuntime::Ref<QZ_CollisionDirection> Right;

    ~QZ_CollisionsInfo() override;
    void Initialize();
    // Null for a value outside Floor..Right.
    ScriptRuntime::Ref<QZ_CollisionDirection> GetCollisionDirection(Direction d) const;
    bool HasAnyCollision() const;
    bool HasCollisionsWithObjects() const;
    void ResetCollisionsWithObjects();
    // Only hasCollided goes: the colour and the rest of the record stay readable.
    void ResetCollisionsWithTerrain(Direction d);
    void ResetAllCollisions();
};
