/*
 * Gives directions for two kinds of movement: a route of nodes and a random drift around a
 * starting point. QZ_Patrol compares an x position with its current node, answers left or right,
 * and goes round the node list; heights play no part. If no node lies ahead, lostTrajectory makes
 * it keep the facing it is given. QZ_RandomMove draws a target near initPos, keeps the unit vector
 * towards it, and turns it into currentMoveDirection on each active, unpaused Update, without
 * moving the transform itself. Start or Activate must set initPos before a target is drawn.
 */
#include "Game/Physics/QZ_Patrol.h"

#include <cmath>

#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_Node::~QZ_Node() = default;
QZ_Patrol::~QZ_Patrol() = default;
QZ_RandomMove::~QZ_RandomMove() = default;

void QZ_Node::ScriptConstructor()
{
    sphereRadius = 10;
    gizmosColor = OrvexEngine::Color(0.0f, 1.0f, 1.0f, 1.0f);
}

// ---- QZ_Patrol ---------------------------------------------------------------------------------

void QZ_Patrol::ScriptConstructor()
{
    cantchange = 10;
}

void QZ_Patrol::Reset()
{
    currentNode = 0;
    lostTrajectory = false;
}

void QZ_Patrol::SetNextNode()
{
    const int32_t previous = currentNode;
    currentNode++;
    // Compares the old index with the last one, so three nodes run 0, 1, 2, 0. With an empty list
    // the index stays at 0.
    if (previous >= Nodes->Count() - 1)
        currentNode = 0;
}

namespace
{
float PatrolNodeX(const QZ_Patrol& patrol, int32_t index)
{
    // The list's indexer raises the script's index error outside the route.
    return (*patrol.Nodes)[index]->get_transform()->get_position().x;
}
} // namespace

MoveDirection QZ_Patrol::FGetDirectionFromPosition(Vector3 pos, bool isLookingRight)
{
    // Off the route the nodes are ignored until Reset or a successful SetNodeWithCurrentDirection
    // clears the flag.
    if (lostTrajectory)
        return isLookingRight ? MoveDirection::Right : MoveDirection::Left;
    // Near means less than 3 units in x. With nodes at 0 and 100, heading for the second at x 98,
    // the route moves on to the first and this same call already answers Left.
    if (std::fabs(pos.x - PatrolNodeX(*this, currentNode)) < 3.0f)
    {
        SetNextNode();
        cantchange = 10;
    }
    if (cantchange > 0)
        cantchange--;
    return pos.x < PatrolNodeX(*this, currentNode) ? MoveDirection::Right : MoveDirection::Left;
}

void QZ_Patrol::SetNodeWithCurrentDirection(Vector3 currentPosition, bool isLookingRight)
{
    // Takes the first match in list order, not the nearest: with nodes at 0, 100 and 50, looking
    // right from 20 picks 100. A node at exactly the same x does not count, and an empty list
    // leaves the trajectory lost.
    for (int32_t i = 0; i < Nodes->Count(); i++)
    {
        const float x = PatrolNodeX(*this, i);
        if (isLookingRight ? x > currentPosition.x : x < currentPosition.x)
        {
            currentNode = i;
            lostTrajectory = false;
            return;
        }
    }
    lostTrajectory = true;
}

// ---- QZ_RandomMove -----------------------------------------------------------------------------

void QZ_RandomMove::Start()
{
    // Must come before TakeNewDir, which places its target relative to this point.
    initPos = get_transform()->get_position();
    TakeNewDir();
    paused = false;
}

void QZ_RandomMove::Activate()
{
    initPos = get_transform()->get_position();
    TakeNewDir();
    activated = true;
}

void QZ_RandomMove::TakeNewDir()
{
    targetPos.x = initPos.x + float(OrvexEngine::Random::Range(-maxHeightDifference, maxHeightDifference));
    targetPos.y = initPos.y + float(OrvexEngine::Random::Range(-maxLateralDifference, maxLateralDifference));
    const Vector3 position = get_transform()->get_position();
    const float dx = targetPos.x - position.x;
    const float dy = targetPos.y - position.y;
    // Scales the way to length one: a distance of 3 and 4 has length 5 and gives 0.6 and 0.8. A
    // target almost at the present position would divide by nearly zero, so the direction becomes
    // zero instead.
    const float m = std::sqrt(dx * dx + dy * dy);
    if (std::fabs(m) < 0.001f)
    {
        vecDir.x = 0.0f;
        vecDir.y = 0.0f;
    }
    else
    {
        vecDir.x = dx / m;
        vecDir.y = dy / m;
    }
}

void QZ_RandomMove::Update()
{
    if (!activated || paused)
        return;
    const Vector3 position = get_transform()->get_position();
    // Compares the previous and the present position with the target; passing it on one axis is
    // enough. With the target at x 10, a step from 9 to 10.5 counts as reached.
    const bool reached = (antPos.x > targetPos.x && position.x <= targetPos.x) ||
                         (antPos.y > targetPos.y && position.y <= targetPos.y) ||
                         (targetPos.x > antPos.x && position.x >= targetPos.x) ||
                         (targetPos.y > antPos.y && position.y >= targetPos.y);
    if (reached)
        TakeNewDir();
    const float bound = float(maxHeightDifference);
    // Limits the drift around initPos, with the same bound on both axes. The new direction leads
    // from the present position to a fresh target near the start.
    if (std::fabs(position.x - initPos.x) > bound || std::fabs(position.y - initPos.y) > bound)
        TakeNewDir();
    CalculateMoveDirection();
    // Stored last, because the test above needs the position of the update before.
    antPos = position;
}

void QZ_RandomMove::CalculateMoveDirection()
{
    const Vector3 position = get_transform()->get_position();
    // The farther from the start, the slower the step; the added 1 keeps the divisor from reaching
    // zero. With Spd 60, a step of 0.02 seconds and an offset of 3 and 2, the factor is 1.2 / 6 =
    // 0.2.
    const float slowdown = std::fabs(initPos.x - position.x) + std::fabs(initPos.y - position.y) + 1.0f;
    const float factor = float(Spd) * OrvexEngine::Time::get_deltaTime() / slowdown;
    currentMoveDirection = Vector3(vecDir.x * factor, vecDir.y * factor, vecDir.z * factor);
}

ORVEX_SCRIPT_CLASS(QZ_Node, GameRegistration::kModule, "", "QZ_Node")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_Node::ScriptConstructor);
    c.Field("sphereRadius", &QZ_Node::sphereRadius, kLevelData);
    c.Field("gizmosColor", &QZ_Node::gizmosColor, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_Patrol, GameRegistration::kModule, "", "QZ_Patrol")
{
    using namespace GameRegistration;
    using T = QZ_Patrol;
    c.Constructor(&T::ScriptConstructor);
    c.Field("Nodes", &T::Nodes, kLevelData);
    c.Field("currentNode", &T::currentNode, kRuntime);
    c.Field("cantchange", &T::cantchange, kRuntime);
    c.Field("lostTrajectory", &T::lostTrajectory, kRuntime);
    c.Method<&T::Reset>("Reset");
    c.Method<&T::SetFirstNode>("SetFirstNode");
    c.Method<&T::GetNode>("GetNode");
    c.Method<&T::SetNextNode>("SetNextNode");
    c.Method<&T::FGetDirectionFromPosition>("FGetDirectionFromPosition");
    c.Method<&T::SetNodeWithCurrentDirection>("SetNodeWithCurrentDirection");
}

ORVEX_SCRIPT_CLASS(QZ_RandomMove, GameRegistration::kModule, "", "QZ_RandomMove")
{
    using namespace GameRegistration;
    using T = QZ_RandomMove;
    c.Field("maxHeightDifference", &T::maxHeightDifference, kLevelData);
    c.Field("maxLateralDifference", &T::maxLateralDifference, kLevelData);
    c.Field("Spd", &T::Spd, kLevelData);
    c.Field("activated", &T::activated, kLevelData);
    c.Field("initPos", &T::initPos, kRuntime);
    c.Field("antPos", &T::antPos, kRuntime);
    c.Field("targetPos", &T::targetPos, kRuntime);
    c.Field("vecDir", &T::vecDir, kRuntime);
    c.Field("paused", &T::paused, kRuntime);
    c.Field("currentMoveDirection", &T::currentMoveDirection, kRuntime);
    c.Method<&T::Start>("Start");
    c.Method<&T::Update>("Update");
    c.Method<&T::Reset>("Reset");
    c.Method<&T::Pause>("Pause");
    c.Method<&T::Unpause>("Unpause");
    c.Method<&T::Activate>("Activate");
    c.Method<&T::TakeNewDir>("TakeNewDir");
    c.Method<&T::CalculateMoveDirection>("CalculateMoveDirection");
    c.Method<&T::GetMoveDirection>("GetMoveDirection");
}
