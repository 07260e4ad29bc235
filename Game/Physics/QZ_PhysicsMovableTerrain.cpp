// The terrain pass of a moving body: which terrain is asked with which
// pixels, in which order, what is recorded, how the body is moved back out of
// the ground, and the responses to solid and open terrain.

#include "Game/Base/GameLookup.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace MovableTerrainDetail
{
// How a side, roof or floor test chooses its terrain and pixels.
enum class TerrainCase
{
    // No terrain can answer. The test that gets this returns false, with its record already
    // cleared.
    None,
    Crossing, // into a neighbour: the last terrain first, then the current one at its pixel
    Changed,  // the current terrain at its current pixel only
    Inside,   // the current terrain, from the last pixel to the current one
    Leaving,  // the last terrain, from the last pixel to its edge
};

// Gives the side, roof and floor queries one common shape, so each test can record and correct a
// contact in the same way whichever terrain answered.
struct QueryAnswer
{
    bool contact = false;
    TerrainColor color = TerrainColor::White;
    float worldPosition = 0.0f; // side: the centre x; roof and floor: the bottom y
    int32_t pixel = 0;
    bool isAngleCollision = false;
};

// Drops the fraction towards zero: 3.9 becomes 3, and both 0.5 and -0.5 become 0. The value must
// fit an int32_t, since C++ leaves the cast of a larger one undefined.
int32_t Truncate(float v)
{
    return int32_t(v);
}
} // namespace MovableTerrainDetail

using namespace MovableTerrainDetail;

namespace MovableTerrainDetail
{
// The case of one test: crossing, changed, inside, leaving, in that order.
TerrainCase ChooseCase(QZ_PhysicsMovable& body, Direction side, bool insideNeedsOnTerrain)
{
    // Picks the query from the body's two terrains and its flags without changing anything. The
    // order matters: a terrain change is looked at first, then the current terrain, and the last
    // terrain alone is the final resort.
    const Ref<QZ_Terrain>& last = body.lastTerrain;
    const Ref<QZ_Terrain>& current = body.currentTerrain;
    const bool bothRead = last && current && last->IsReaded() && current->IsReaded();
    // If either terrain is not read yet, the change is passed over and the choice falls through to
    // the single-terrain cases below.
    if (body.hasChangedTerrainThisFrame && bothRead)
    {
        const float m = body.physicsManager->terrainDistanceMargin;
        bool beyond = false;
        switch (side)
        {
        case Direction::Right:
            // The margin lets neighbours overlap slightly and still count as side by side. With
            // the old right bound at 10 and a margin of 0.5, a new left bound of 9.5 or more is a
            // crossing, while 9 is only a change of terrain.
            beyond = last->quad.rightBound - m <= current->quad.leftBound;
            break;
        case Direction::Left:
            beyond = last->quad.leftBound + m >= current->quad.rightBound;
            break;
        case Direction::Floor:
            beyond = last->quad.bottomBound + m >= current->quad.topBound;
            break;
        case Direction::Roof:
            beyond = last->quad.topBound - m >= current->quad.bottomBound;
            break;
        }
        return beyond ? TerrainCase::Crossing : TerrainCase::Changed;
    }
    // A retest passes false for insideNeedsOnTerrain, so a current terrain that has been read is
    // enough here even if the body is not on terrain this frame.
    if ((!insideNeedsOnTerrain || body.isOnTerrainThisFrame) && current && current->IsReaded())
        return TerrainCase::Inside;
    // Reached when the current terrain cannot answer. The old one is still asked if the body's
    // leading edge has passed its bound: with a maximum x of 20, a right edge at 20.1 gives
    // Leaving, and one at exactly 20 gives None.
    if (body.wasOnTerrainLastFrame && last && last->IsReaded())
    {
        bool left = false;
        switch (side)
        {
        case Direction::Right:
            left = body.GetTopRightPosition().x > last->GetMaxPosition().x;
            break;
        case Direction::Left:
            left = body.GetBottomLeftPosition().x < last->GetMinPosition().x;
            break;
        case Direction::Roof:
            left = body.GetTopRightPosition().y > last->GetMaxPosition().y;
            break;
        case Direction::Floor:
            left = body.GetBottomLeftPosition().y < last->GetMinPosition().y;
            break;
        }
        if (left)
            return TerrainCase::Leaving;
    }
    return TerrainCase::None;
}

// One side query on a terrain; the flags and the brown pixel go straight into the body.
QueryAnswer AskSide(QZ_PhysicsMovable& body, QZ_Terrain& terrain, Direction side, int32_t x0, int32_t x1, int32_t y,
                    bool wasOnTerrain)
{
    // Turns one side query into a QueryAnswer. Both sides share this code, so the flags and the
    // brown pixel must be picked by side, or a left query would overwrite what the right one
    // found.
    QZ_PhysicsManager& manager = *body.physicsManager;
    QueryAnswer answer;
    Vector2 pixel;
    const bool right = side == Direction::Right;
    // These are references into the body, so the terrain call below writes its result there
    // directly. They keep that value until another query on the same side.
    bool& quarter = right ? body.isLessThanQuarterHeightCollisionRight : body.isLessThanQuarterHeightCollisionLeft;
    bool& quarterTop =
        right ? body.isLessThanQuarterHeightCollisionRightTop : body.isLessThanQuarterHeightCollisionLeftTop;
    const float maxAngleHeight = float(manager.maxAngleHeight);
    bool free;
    if (right)
        free = terrain.CanAdvanceRight(x0, x1, y, wasOnTerrain, maxAngleHeight, manager.maxTerrainAngle,
                                       body.quad.width, body.quad.height, answer.worldPosition, answer.pixel,
                                       answer.color, answer.isAngleCollision, quarter, quarterTop, pixel);
    else
        free = terrain.CanAdvanceLeft(x0, x1, y, wasOnTerrain, maxAngleHeight, manager.maxTerrainAngle, body.quad.width,
                                      body.quad.height, answer.worldPosition, answer.pixel, answer.color,
                                      answer.isAngleCollision, quarter, quarterTop, pixel);
    (right ? body.possibleTerrainPixelToCheckForBrownRight : body.possibleTerrainPixelToCheckForBrownLeft) = pixel;
    // The side queries answer whether the way is free, while the roof and floor queries answer
    // whether something was hit. Inverting here gives contact one meaning for the callers.
    answer.contact = !free;
    return answer;
}

QueryAnswer AskRoof(QZ_PhysicsMovable& body, QZ_Terrain& terrain, int32_t x, int32_t y0, int32_t y1)
{
    // The roof angle and the brown pixel are passed as the body's own fields, so a second call in
    // the same test works on the fields the first one used.
    QueryAnswer answer;
    answer.contact =
        terrain.CheckRoof(x, y0, y1, body.quad.width, body.quad.height, body.roofTerrainAngle, answer.color,
                          answer.worldPosition, answer.pixel, body.possibleTerrainPixelToCheckForBrownTop);
    return answer;
}

QueryAnswer AskFloor(QZ_PhysicsMovable& body, QZ_Terrain& terrain, int32_t x, int32_t y0, int32_t y1, bool wasOnTerrain)
{
    // The angle, border and sliding values go to the body's own fields, but the pixel stays local
    // and is dropped on return, unlike in the side and roof queries.
    QueryAnswer answer;
    Vector2 pixel;
    answer.contact = terrain.CheckFloor(x, y0, y1, body.quad.width, body.quad.height, wasOnTerrain,
                                        float(body.physicsManager->maxAngleHeight), answer.color, answer.worldPosition,
                                        answer.pixel, body.terrainAngle, body.isAtBorderLeft, body.isAtBorderRight,
                                        pixel, body.isSlidingLeft, body.isSlidingRight);
    return answer;
}

// The pixel displacement of the step, in the last terrain's pixels.
Vector2 StepInLastPixels(QZ_PhysicsMovable& body, Vector3 position)
{
    // Without a last terrain there is no pixel scale, so the step counts as zero.
    if (!body.lastTerrain)
        return Vector2(0.0f, 0.0f);
    const Vector2 f = body.lastTerrain->worldToTerrainPixelFactor;
    // Measured from the position the caller passes. With a factor of 100, a move of 0.5 units is
    // 50 pixels. The tests pass the live position, so a correction made by an earlier test changes
    // the step a later one sees.
    return Vector2((position.x - body.lastPosition.x) * f.x, (position.y - body.lastPosition.y) * f.y);
}
} // namespace MovableTerrainDetail

bool QZ_PhysicsMovable::TestTerrainSide(Direction side, bool retest, float x0, bool& isAngleCollision)
{
    // Clears the record, asks the chosen terrain, then records a contact and moves the body out.
    // On a retest x0 takes the place of the current column as the end of the scan.
    const Ref<QZ_CollisionDirection> record = collisionInfo->GetCollisionDirection(side);
    record->collisionWithTerrain.hasCollided = false;
    // A body that has just started falling, or still has grounding frames left, is treated like a
    // grounded one when the terrain is asked.
    const bool groundedish = isGrounded || justStartedFalling || framesForGrounding > 0;
    const Vector2 last = lastTerrainPixel;
    const Vector2 cur = currentTerrainPixel;
    const Vector2 step = StepInLastPixels(*this, OwnTransform()->get_position());
    const bool right = side == Direction::Right;
    const float row = cur.y;
    QueryAnswer answer;
    switch (ChooseCase(*this, side, !retest))
    {
    case TerrainCase::None:
        // Returns before isAngleCollision is written, so the caller keeps the value it passed in.
        return false;
    case TerrainCase::Crossing:
    {
        // The current pixel belongs to the new terrain, so the end of the step is rebuilt in the
        // old terrain's pixels: from column 95 with a step of 10, the scan runs to 105.
        const float end = retest ? x0 : last.x + step.x;
        answer = AskSide(*this, *lastTerrain, side, Truncate(last.x), Truncate(end), Truncate(retest ? row : last.y),
                         groundedish);
        // The pixel in the answer counts in the old terrain's columns, so currentTerrain has to go
        // back to it before the correction stores that pixel.
        if (answer.contact)
            currentTerrain = lastTerrain; // a wall on the old terrain keeps the body there
        else
            answer = AskSide(*this, *currentTerrain, side, Truncate(cur.x), Truncate(retest ? x0 : cur.x),
                             Truncate(row), groundedish);
        break;
    }
    case TerrainCase::Changed:
        answer = AskSide(*this, *currentTerrain, side, Truncate(cur.x), Truncate(retest ? x0 : cur.x), Truncate(row),
                         groundedish);
        break;
    case TerrainCase::Inside:
        answer = AskSide(*this, *currentTerrain, side, Truncate(last.x), Truncate(retest ? x0 : cur.x), Truncate(row),
                         groundedish);
        break;
    case TerrainCase::Leaving:
        // The scan stops at the old terrain's edge: its width in pixels on the right, column 0 on
        // the left.
        answer = AskSide(*this, *lastTerrain, side, Truncate(last.x), right ? lastTerrain->GetWidthInPixels() : 0,
                         Truncate(row), groundedish);
        if (answer.contact)
            currentTerrain = lastTerrain;
        break;
    }
    isAngleCollision = answer.isAngleCollision;
    if (!answer.contact)
        return false;
    // The record is filled first because the correction works from the returned collision, reading
    // paramF as the world position and paramI as the pixel.
    const QZ_Collision c = record->AddCollision(answer.color, nullptr, answer.worldPosition, answer.pixel);
    CorrectPosition(c);
    return true;
}

bool QZ_PhysicsMovable::TestTerrainRoof()
{
    collisionInfo->Roof->collisionWithTerrain.hasCollided = false;
    // The pixels are copied before the query because a correction writes currentTerrainPixel. This
    // test runs after the side tests, so the x used here already includes their corrections.
    const Vector2 last = lastTerrainPixel;
    const Vector2 cur = currentTerrainPixel;
    const Vector2 step = StepInLastPixels(*this, OwnTransform()->get_position());
    QueryAnswer answer;
    switch (ChooseCase(*this, Direction::Roof, true))
    {
    case TerrainCase::None:
        return false;
    case TerrainCase::Crossing:
        answer = AskRoof(*this, *lastTerrain, Truncate(last.x), Truncate(last.y), Truncate(last.y + step.y));
        if (answer.contact)
            currentTerrain = lastTerrain;
        else
            answer = AskRoof(*this, *currentTerrain, Truncate(cur.x), Truncate(cur.y), Truncate(cur.y));
        break;
    case TerrainCase::Changed:
    case TerrainCase::Inside:
        answer = AskRoof(*this, *currentTerrain, Truncate(cur.x), Truncate(last.y), Truncate(cur.y));
        break;
    case TerrainCase::Leaving:
        // The body has risen past the old terrain's top, so the scan ends at the terrain's height
        // in pixels.
        answer = AskRoof(*this, *lastTerrain, Truncate(cur.x), Truncate(last.y), lastTerrain->GetHeightInPixels());
        if (answer.contact)
            currentTerrain = lastTerrain;
        break;
    }
    if (!answer.contact)
        return false;
    const QZ_Collision c = collisionInfo->Roof->AddCollision(answer.color, nullptr, answer.worldPosition, answer.pixel);
    CorrectPosition(c);
    return true;
}

bool QZ_PhysicsMovable::TestTerrainFloor()
{
    collisionInfo->Floor->collisionWithTerrain.hasCollided = false;
    const bool groundedish = isGrounded || justStartedFalling || framesForGrounding > 0;
    // A body stuck to a wall or roof is not standing, even if one of the grounded conditions
    // holds.
    const bool standing = groundedish && !IsStickedNotFloor();
    const Vector2 last = lastTerrainPixel;
    const Vector2 cur = currentTerrainPixel;
    const Vector2 step = StepInLastPixels(*this, OwnTransform()->get_position());
    QueryAnswer answer;
    switch (ChooseCase(*this, Direction::Floor, true))
    {
    case TerrainCase::None:
        return false;
    case TerrainCase::Crossing:
        // As for the sides, the end row is the old row plus the step, because cur.y counts in the
        // new terrain's rows.
        answer = AskFloor(*this, *lastTerrain, Truncate(last.x), Truncate(last.y), Truncate(last.y + step.y), standing);
        if (answer.contact)
            currentTerrain = lastTerrain;
        else
            answer = AskFloor(*this, *currentTerrain, Truncate(cur.x), Truncate(cur.y), Truncate(cur.y), groundedish);
        break;
    case TerrainCase::Changed:
        answer = AskFloor(*this, *currentTerrain, Truncate(cur.x), Truncate(cur.y), Truncate(cur.y), standing);
        break;
    case TerrainCase::Inside:
        answer = AskFloor(*this, *currentTerrain, Truncate(cur.x), Truncate(last.y), Truncate(cur.y), standing);
        break;
    case TerrainCase::Leaving:
        // The body has dropped below the old terrain, so the scan runs down to row 0, its bottom
        // edge.
        answer = AskFloor(*this, *lastTerrain, Truncate(cur.x), Truncate(last.y), 0, standing);
        if (answer.contact)
            currentTerrain = lastTerrain;
        break;
    }
    if (!answer.contact)
        return false;
    // The floor answer holds the height of the body's bottom. CorrectPositionFloor adds half the
    // body's height to get the centre.
    const QZ_Collision c =
        collisionInfo->Floor->AddCollision(answer.color, nullptr, answer.worldPosition, answer.pixel);
    CorrectPosition(c);
    return true;
}

void QZ_PhysicsMovable::CheckCollisionsWithTerrain()
{
    // Tests the sides, then the roof and floor, and applies the vertical responses. After a
    // vertical contact it may test the sides again, and the side responses come last, using the
    // final results.
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    // The position and column are saved before any correction, so a retest can start from where
    // the step took the body.
    const Vector3 start = transform->get_position();
    const float x0 = currentTerrainPixel.x;
    const bool brown = NeedsCheckingBecauseOfBrown();

    bool rightContact = false, leftContact = false, rightAngle = false, leftAngle = false;
    // A body that did not move horizontally skips the side tests unless brown paint or a push
    // calls for them. A contact on the right also skips the first left test, but the left can
    // still be tested below.
    if (start.x != lastPosition.x || brown || isBeingPushedRight)
        rightContact = TestTerrainSide(Direction::Right, false, x0, rightAngle);
    if (!rightContact && (start.x != lastPosition.x || brown || isBeingPushedLeft))
        leftContact = TestTerrainSide(Direction::Left, false, x0, leftAngle);

    bool roofContact = false;
    if (start.y != lastPosition.y || brown)
        roofContact = TestTerrainRoof();
    bool floorContact = false;
    // Reads the position again instead of using start, because the roof correction may have
    // changed the height. A body that was stuck and is now grounded is tested even at an unchanged
    // height.
    if (transform->get_position().y != lastPosition.y || (WasStickedNotFloor() && IsGrounded()))
        floorContact = TestTerrainFloor();

    if (roofContact)
        ApplyColorEffect(collisionInfo->Roof->collisionWithTerrain);
    // A floor test that was skipped counts as no contact too, so the body then goes on air.
    if (floorContact)
        ApplyColorEffect(collisionInfo->Floor->collisionWithTerrain);
    else
        ApplyTraspassableTerrainEffectFloor();

    // The vertical correction can change what stands beside the body.
    if ((roofContact || floorContact) && !wasStickedToTop)
    {
        // Restores x only and keeps the corrected height, which is the reason for testing again.
        // The pixel column is restored with it so that both describe the same place.
        auto putBack = [&]
        {
            Vector3 p = transform->get_position();
            p.x = start.x;
            transform->set_position(p);
            currentTerrainPixel.x = x0;
        };
        // A side tested again starts from where the step took the body: the
        // first test may have stopped it at the ground's edge before a wall
        // (the body one row into the ground), and a correction only pushes
        // away from the wall, so it would stay short of the wall it now touches.
        const float x = transform->get_position().x;
        // The right side is left alone when the body stands at its old x and met no wall there, or
        // only an angle contact. In other cases the new result replaces the first one, including
        // its record.
        if (!((!rightContact || rightAngle) && x == lastPosition.x))
        {
            putBack();
            rightContact = TestTerrainSide(Direction::Right, true, x0, rightAngle);
        }
        // Reads x again, since the right retest may just have moved the body.
        if (!((!leftContact || leftAngle) && transform->get_position().x == lastPosition.x))
        {
            // After a right contact the body stays where that correction put it. Putting it back
            // would undo the correction and push it into the wall again.
            if (!rightContact)
                putBack();
            leftContact = TestTerrainSide(Direction::Left, true, x0, leftAngle);
            if (!leftContact && !rightContact)
                putBack();
        }
    }

    // Held back until now so that a contact found by the first test but gone after the vertical
    // correction has no effect.
    if (rightContact)
        ApplyColorEffect(collisionInfo->Right->collisionWithTerrain);
    if (leftContact)
        ApplyColorEffect(collisionInfo->Left->collisionWithTerrain);
    // Runs after the floor test because the floor query is what receives the sliding flags.
    CheckSliding();
}

// ---- Corrections --------------------------------------------------------------------------

void QZ_PhysicsMovable::CorrectPosition(QZ_Collision c)
{
    // A white contact is recorded and still reported as a contact by the test, but it moves
    // nothing.
    if (c.collisionColor == TerrainColor::White)
        return;
    switch (c.direction)
    {
    case Direction::Floor:
        CorrectPositionFloor(c);
        break;
    case Direction::Roof:
        CorrectPositionRoof(c);
        break;
    case Direction::Left:
        CorrectPositionLeft(c);
        break;
    case Direction::Right:
        CorrectPositionRight(c);
        break;
    }
}

namespace MovableTerrainDetail
{
// Moves the body to a new x or y unless a terrain change makes the move
// larger than the allowed correction across a seam.
void ApplyCorrection(QZ_PhysicsMovable& body, bool vertical, float target, int32_t pixel)
{
    // Common end of the four corrections. It moves one axis and stores the matching pixel, so
    // position and pixel stay in step.
    Ref<OrvexEngine::Transform> transform = body.get_transform();
    Vector3 p = transform->get_position();
    float& coordinate = vertical ? p.y : p.x;
    // With a limit of 0.5, a body at 2.2 with a target of 3.0 is left in place after a terrain
    // change. The contact itself stays recorded.
    if (body.hasChangedTerrainThisFrame &&
        std::fabs(target - coordinate) > body.physicsManager->maxPositionCorrectionIfChangedTerrain)
        return;
    // coordinate refers into the local copy p, so the body moves only when p is handed back.
    coordinate = target;
    transform->set_position(p);
    (vertical ? body.currentTerrainPixel.y : body.currentTerrainPixel.x) = float(pixel);
}
} // namespace MovableTerrainDetail

void QZ_PhysicsMovable::CorrectPositionFloor(QZ_Collision c)
{
    // Only a body that went down this step is lifted. With a reported bottom of 2.0 and a height
    // of 1.0, the centre goes to 2.5.
    if (OwnTransform()->get_position().y < lastPosition.y)
        ApplyCorrection(*this, true, c.paramF + quad.height / 2.0f, c.paramI);
}

void QZ_PhysicsMovable::CorrectPositionRoof(QZ_Collision c)
{
    // The roof query reports the bottom height at which the body fits under the roof.
    if (OwnTransform()->get_position().y > lastPosition.y)
        ApplyCorrection(*this, true, c.paramF + quad.height / 2.0f, c.paramI);
}

namespace MovableTerrainDetail
{
// A body in the air stays that much closer to a wall, to touch sticky paint.
// A wall met at the column the scan starts from is where the body already
// stood: the margin was taken when it arrived, and taking it again each frame
// would sink a body pressing in the air through the wall.
float SideMargin(QZ_PhysicsMovable& body, const QZ_Collision& c)
{
    // Both sides of the comparison are whole columns: a start at 40.7 matches a wall at column 40
    // and gives no margin, while a wall at 43 gives the full margin to a body in the air.
    if (body.IsGrounded() || c.paramI == Truncate(body.lastTerrainPixel.x))
        return 0.0f;
    return body.physicsManager->brownStickedPositionMargin;
}
} // namespace MovableTerrainDetail

void QZ_PhysicsMovable::CorrectPositionLeft(QZ_Collision c)
{
    // Moves the body to the right only. With a wall position of 5.0 and a margin of 0.1 the target
    // is 4.9: a body at 4.6 goes there, and one at 4.95 stays.
    const float target = c.paramF - SideMargin(*this, c);
    if (target > OwnTransform()->get_position().x)
        ApplyCorrection(*this, false, target, c.paramI);
}

void QZ_PhysicsMovable::CorrectPositionRight(QZ_Collision c)
{
    // Mirror of the left side: the margin is added, and the body is moved only if the target lies
    // to its left.
    const float target = c.paramF + SideMargin(*this, c);
    if (target < OwnTransform()->get_position().x)
        ApplyCorrection(*this, false, target, c.paramI);
}

// ---- Responses to solid and open terrain -----------------------------------------------------

void QZ_PhysicsMovable::ApplyNonTraspassableTerrainEffect(QZ_Collision c)
{
    // The corrections have already run when the terrain pass applies its effects, so these
    // responses deal with speed and state, not with position.
    switch (c.direction)
    {
    case Direction::Floor:
        ApplyNonTraspassableTerrainEffectFloor(c);
        break;
    case Direction::Roof:
        ApplyNonTraspassableTerrainEffectRoof(c);
        break;
    case Direction::Left:
        ApplyNonTraspassableTerrainEffectLeft(c);
        break;
    case Direction::Right:
        ApplyNonTraspassableTerrainEffectRight(c);
        break;
    }
}

void QZ_PhysicsMovable::ApplyNonTraspassableTerrainEffectFloor(QZ_Collision)
{
    // A body stuck to a wall or roof stays stuck when it touches the floor.
    if (!IsStickedNotFloor())
        SetGrounded(true);
    // Only downward speed is cancelled, so a jump that starts while the floor is still touched
    // keeps its upward speed.
    if (velocity.y < 0.0f)
        velocity = ApplyMaxSpeed(Vector3(velocity.x, 0.0f, velocity.z));
}

void QZ_PhysicsMovable::ApplyNonTraspassableTerrainEffectRoof(QZ_Collision c)
{
    OnRoofCollision(c);
    // The left and right responses read this flag and then leave the horizontal speed alone, so
    // the roof response has to come before them.
    hasCollisionedWithTerrainRoofThisFrame = true;
    if (velocity.y > 0.0f)
        velocity = ApplyMaxSpeed(Vector3(velocity.x, 0.0f, velocity.z));
    isBouncing = false;
}

void QZ_PhysicsMovable::ApplyNonTraspassableTerrainEffectLeft(QZ_Collision)
{
    // On the step of landing the body keeps its horizontal speed against a wall.
    if (velocity.x < 0.0f && !hasBeenGroundedThisFrame && !hasCollisionedWithTerrainRoofThisFrame)
        velocity = ApplyMaxSpeed(Vector3(0.0f, velocity.y, velocity.z));
    // Pushing needs input towards the wall, an unchanged terrain and a contact that is not a low
    // one. The flag is assigned outright, so a response for the other side that runs later
    // replaces it.
    isPushingSomething =
        accelerationInput.x < 0.0f && !hasChangedTerrainThisFrame && !isLessThanQuarterHeightCollisionLeft;
}

void QZ_PhysicsMovable::ApplyNonTraspassableTerrainEffectRight(QZ_Collision)
{
    if (velocity.x > 0.0f && !hasBeenGroundedThisFrame && !hasCollisionedWithTerrainRoofThisFrame)
        velocity = ApplyMaxSpeed(Vector3(0.0f, velocity.y, velocity.z));
    isPushingSomething =
        accelerationInput.x > 0.0f && !hasChangedTerrainThisFrame && !isLessThanQuarterHeightCollisionRight;
}

void QZ_PhysicsMovable::ApplyTraspassableTerrainEffect(QZ_Collision c)
{
    // Open terrain matters only below the body; the other directions are ignored.
    if (c.direction == Direction::Floor)
        ApplyTraspassableTerrainEffectFloor();
}

void QZ_PhysicsMovable::ApplyTraspassableTerrainEffectFloor()
{
    SetOnAir();
}

void QZ_PhysicsMovable::OnRoofCollision(QZ_Collision)
{
    // Takes the height the body has now as its bounce target, so a bounce cut short by a roof does
    // not keep a target above it.
    targetBounceHeight = OwnTransform()->get_position().y;
    isBouncing = false;
}

void QZ_PhysicsMovable::ResetAllCollisionsWithTerrain()
{
    // Clears only the contact flags. Colours and positions in the records stay, so they mean
    // something only while hasCollided is true.
    for (QZ_CollisionDirection* side :
         {collisionInfo->Floor.Get(), collisionInfo->Roof.Get(), collisionInfo->Left.Get(), collisionInfo->Right.Get()})
        side->collisionWithTerrain.hasCollided = false;
}

// When true, CheckCollisionsWithTerrain runs the side and roof tests even for a body that has not
// moved. The floor test has its own condition.
bool QZ_PhysicsMovable::NeedsCheckingBecauseOfBrown()
{
    // Paint laid on the body or under it takes effect even when it does not move.
    return (currentTerrain && currentTerrain->HasPaintedBrownLastFrame()) || IsOnAir() || IsStickedNotFloor() ||
           WasStickedNotFloor();
}

bool QZ_PhysicsMovable::IsCollisionWithLessthanMaxTerrainAngle(Direction d)
{
    if (d != Direction::Left && d != Direction::Right)
        return false;
    const Ref<QZ_CollisionDirection> side = collisionInfo->GetCollisionDirection(d);
    // The low-contact flag keeps its old value when no terrain is asked, so it counts only
    // together with a recorded contact. An object on that side rules the answer out.
    if (side->GetObjectCount() > 0 || !side->collisionWithTerrain.hasCollided)
        return false;
    return d == Direction::Left ? isLessThanQuarterHeightCollisionLeft : isLessThanQuarterHeightCollisionRight;
}

bool QZ_PhysicsMovable::IsAtTerrainBorder()
{
    // A floor test that finds no terrain to ask clears the record but leaves the border flags as
    // they were, so both are checked.
    return collisionInfo->Floor->collisionWithTerrain.hasCollided && (isAtBorderLeft || isAtBorderRight);
}

bool QZ_PhysicsMovable::HasCollidedWithGreenFloor()
{
    const QZ_Collision& floor = collisionInfo->Floor->collisionWithTerrain;
    return floor.hasCollided && floor.collisionColor == TerrainColor::Green;
}

void QZ_PhysicsMovable::CheckSliding()
{
    // Counts unbroken sliding time: three steps of 0.02 give 0.06, and the first step without
    // sliding returns it to zero.
    if (isSlidingLeft || isSlidingRight)
        timeSliding += OrvexEngine::Time::get_deltaTime();
    else
        timeSliding = 0.0f;
}
