#pragma once

// What a body touches this frame: per side at most one terrain contact (the
// last recorded wins) and any number of contacts with other bodies, which
// carry the colour Object. A terrain contact of empty space (White) does not
// count as a collision.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/TerrainColor.h"
#include "ScriptAPI/Object.h"

class QZ_Physics;

// The opposite side: Floor <-> Roof, Left <-> Right.
inline constexpr Direction kOppositeDirection[4] = {Direction::Roof, Direction::Floor, Direction::Right,
                                                    Direction::Left};

struct QZ_Collision
{
    ORVEX_SCRIPT_VALUE(QZ_Collision)
public:
    bool hasCollided;
    TerrainColor collisionColor;
    ScriptRuntime::Ref<QZ_Physics> otherObject; // null for terrain contacts
    Direction direction;
    float paramF;
    int32_t paramI;
    bool resolved; // the users' own flag; recording leaves it as it was
};

class QZ_CollisionDirection final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_CollisionDirection, ScriptRuntime::Object)
public:
    Direction direction;
    ScriptRuntime::Ref<ScriptRuntime::List<QZ_Collision>> collisionsWithObjects; // in recording order
    QZ_Collision collisionWithTerrain;
    QZ_Collision col; // the scratch record every AddCollision fills

    static ScriptRuntime::Ref<QZ_CollisionDirection> New(Direction side);
    ~QZ_CollisionDirection() override;

    bool HasCollided() const;
    // Object contacts are appended; any other colour replaces the terrain contact.
    QZ_Collision AddCollision(TerrainColor collisionColor, ScriptRuntime::Ref<QZ_Physics> otherObject, float paramF,
                              int32_t paramI);
    QZ_Collision AddCollision(TerrainColor collisionColor) { return AddCollision(collisionColor, nullptr, 0.0f, 0); }
    QZ_Collision AddCollision(TerrainColor collisionColor, ScriptRuntime::Ref<QZ_Physics> otherObject)
    {
        return AddCollision(collisionColor, std::move(otherObject), 0.0f, 0);
    }
    int32_t GetObjectCount() const { return collisionsWithObjects->Count(); }
};

// The four sides of one body; they exist once Initialize has run.
class QZ_CollisionsInfo final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_CollisionsInfo, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<QZ_CollisionDirection> Floor;
    ScriptRuntime::Ref<QZ_CollisionDirection> Roof;
    ScriptRuntime::Ref<QZ_CollisionDirection> Left;
    ScriptRuntime::Ref<QZ_CollisionDirection> Right;

    static ScriptRuntime::Ref<QZ_CollisionsInfo> New();
    ~QZ_CollisionsInfo() override;

    void Initialize();
    // Null for a value outside 0..3.
    ScriptRuntime::Ref<QZ_CollisionDirection> GetCollisionDirection(Direction d) const;
    bool HasAnyCollision() const;
    bool HasCollisionsWithObjects() const;
    void ResetCollisionsWithObjects();
    // Only the flag: the rest of the record (its colour) stays readable.
    void ResetCollisionsWithTerrain(Direction d);
    void ResetAllCollisions();
};
