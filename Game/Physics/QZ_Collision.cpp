/*
 * Records what a body touches on its four sides and answers whether anything was hit. Each side
 * keeps a list of object contacts and a single terrain contact, both filled through AddCollision
 * and emptied by the reset methods. A QZ_CollisionsInfo holds the four sides, and Initialize has
 * to create them before the queries and resets go through them. The blocks at the end register the
 * types with the script runtime.
 */
#include "Game/Physics/QZ_Collision.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Physics/QZ_Physics.h"

using ScriptRuntime::Ref;

QZ_CollisionDirection::~QZ_CollisionDirection() = default;
QZ_CollisionsInfo::~QZ_CollisionsInfo() = default;

// Creates the contact list along with the side, since HasCollided and the resets use the list
// without a null check.
Ref<QZ_CollisionDirection> QZ_CollisionDirection::New(Direction side)
{
    Ref<QZ_CollisionDirection> d = ScriptRuntime::New<QZ_CollisionDirection>();
    d->direction = side;
    d->collisionsWithObjects = ScriptRuntime::New<ScriptRuntime::List<QZ_Collision>>();
    return d;
}

// Any object contact counts, but a terrain contact counts only when its colour is not White. A
// side whose sole contact is White terrain reports false even though its terrain record has
// hasCollided set.
bool QZ_CollisionDirection::HasCollided() const
{
    return collisionsWithObjects->Count() > 0 ||
           (collisionWithTerrain.hasCollided && collisionWithTerrain.collisionColor != TerrainColor::White);
}

// Object contacts pile up in the list, with no check for duplicates, while a terrain contact
// replaces the one before it. Two Object calls and then a White one leave a list of 2 and a White
// terrain record: HasCollided is true, and turns false once the list is cleared.
QZ_Collision QZ_CollisionDirection::AddCollision(TerrainColor collisionColor, Ref<QZ_Physics> otherObject, float paramF,
                                                 int32_t paramI)
{
    // The member col is filled afresh on each call, so it holds the side's latest contact of
    // either kind.
    col.collisionColor = collisionColor;
    col.otherObject = std::move(otherObject);
    col.paramF = paramF;
    col.paramI = paramI;
    col.direction = direction;
    col.hasCollided = true;
    if (collisionColor == TerrainColor::Object)
        collisionsWithObjects->Add(col);
    else
        collisionWithTerrain = col;
    return col;
}

Ref<QZ_CollisionsInfo> QZ_CollisionsInfo::New()
{
    return ScriptRuntime::New<QZ_CollisionsInfo>();
}

// Calling this again swaps in four new, empty sides; a reference taken earlier still points to the
// old one.
void QZ_CollisionsInfo::Initialize()
{
    Floor = QZ_CollisionDirection::New(Direction::Floor);
    Roof = QZ_CollisionDirection::New(Direction::Roof);
    Left = QZ_CollisionDirection::New(Direction::Left);
    Right = QZ_CollisionDirection::New(Direction::Right);
}

Ref<QZ_CollisionDirection> QZ_CollisionsInfo::GetCollisionDirection(Direction d) const
{
    switch (d)
    {
    case Direction::Floor:
        return Floor;
    case Direction::Roof:
        return Roof;
    case Direction::Left:
        return Left;
    case Direction::Right:
        return Right;
    }
    // Reached only for a value that is none of the four sides, so callers must be ready for null.
    return nullptr;
}

bool QZ_CollisionsInfo::HasAnyCollision() const
{
    return Roof->HasCollided() || Left->HasCollided() || Right->HasCollided() || Floor->HasCollided();
}

// Unlike HasAnyCollision, this leaves terrain out.
bool QZ_CollisionsInfo::HasCollisionsWithObjects() const
{
    for (const QZ_CollisionDirection* side : {Roof.Get(), Left.Get(), Right.Get(), Floor.Get()})
        if (side->collisionsWithObjects->Count() > 0)
            return true;
    return false;
}

void QZ_CollisionsInfo::ResetCollisionsWithObjects()
{
    for (QZ_CollisionDirection* side : {Floor.Get(), Roof.Get(), Left.Get(), Right.Get()})
        side->collisionsWithObjects->Clear();
}

void QZ_CollisionsInfo::ResetCollisionsWithTerrain(Direction d)
{
    Ref<QZ_CollisionDirection> side = GetCollisionDirection(d);
    if (!side)
        ScriptRuntime::RaiseArgumentException("ResetCollisionsWithTerrain: no such side");
    // Only the flag is cleared. The old colour and parameters stay in the record, so check
    // hasCollided before reading them.
    side->collisionWithTerrain.hasCollided = false;
}

void QZ_CollisionsInfo::ResetAllCollisions()
{
    ResetCollisionsWithObjects();
    for (QZ_CollisionDirection* side : {Floor.Get(), Roof.Get(), Left.Get(), Right.Get()})
        side->collisionWithTerrain.hasCollided = false;
}

ORVEX_SCRIPT_CLASS(QZ_Collision, GameRegistration::kModule, "", "QZ_Collision")
{
    c.Field("hasCollided", &QZ_Collision::hasCollided);
    c.Field("collisionColor", &QZ_Collision::collisionColor);
    c.Field("otherObject", &QZ_Collision::otherObject);
    c.Field("direction", &QZ_Collision::direction);
    c.Field("paramF", &QZ_Collision::paramF);
    c.Field("paramI", &QZ_Collision::paramI);
    c.Field("resolved", &QZ_Collision::resolved);
}

ORVEX_SCRIPT_CLASS(QZ_CollisionDirection, GameRegistration::kModule, "", "QZ_CollisionDirection")
{
    c.Field("direction", &QZ_CollisionDirection::direction);
    c.Field("collisionsWithObjects", &QZ_CollisionDirection::collisionsWithObjects);
    c.Field("collisionWithTerrain", &QZ_CollisionDirection::collisionWithTerrain);
    c.Field("col", &QZ_CollisionDirection::col);
    c.Method<&QZ_CollisionDirection::HasCollided>("HasCollided");
    // AddCollision is overloaded, so each cast names the exact signature to bind; all three share
    // one script name.
    c.Method<static_cast<QZ_Collision (QZ_CollisionDirection::*)(TerrainColor, Ref<QZ_Physics>, float, int32_t)>(
        &QZ_CollisionDirection::AddCollision)>("AddCollision");
    c.Method<static_cast<QZ_Collision (QZ_CollisionDirection::*)(TerrainColor)>(&QZ_CollisionDirection::AddCollision)>(
        "AddCollision");
    c.Method<static_cast<QZ_Collision (QZ_CollisionDirection::*)(TerrainColor, Ref<QZ_Physics>)>(
        &QZ_CollisionDirection::AddCollision)>("AddCollision");
}

ORVEX_SCRIPT_CLASS(QZ_CollisionsInfo, GameRegistration::kModule, "", "QZ_CollisionsInfo")
{
    c.Field("Floor", &QZ_CollisionsInfo::Floor);
    c.Field("Roof", &QZ_CollisionsInfo::Roof);
    c.Field("Left", &QZ_CollisionsInfo::Left);
    c.Field("Right", &QZ_CollisionsInfo::Right);
    c.Method<&QZ_CollisionsInfo::Initialize>("Initialize");
    c.Method<&QZ_CollisionsInfo::GetCollisionDirection>("GetCollisionDirection");
    c.Method<&QZ_CollisionsInfo::HasAnyCollision>("HasAnyCollision");
    c.Method<&QZ_CollisionsInfo::HasCollisionsWithObjects>("HasCollisionsWithObjects");
    c.Method<&QZ_CollisionsInfo::ResetCollisionsWithObjects>("ResetCollisionsWithObjects");
    c.Method<&QZ_CollisionsInfo::ResetCollisionsWithTerrain>("ResetCollisionsWithTerrain");
    c.Method<&QZ_CollisionsInfo::ResetAllCollisions>("ResetAllCollisions");
}
