#pragma once

// Movement aids of walking and flying creatures, plain behaviours that act
// only when their creature asks: a patrol route of nodes (the direction to
// the node being walked to, the next node once it is reached), and a
// wandering direction around a start point.

#include "Game/Base/PhysicsTypes.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

// A point of a route; its size and colour only serve the level editor.
class QZ_Node : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Node, OrvexEngine::MonoBehaviour)
public:
    int32_t sphereRadius;           // level data
    OrvexEngine::Color gizmosColor; // level data

    ~QZ_Node() override;
    void ScriptConstructor();
};

class QZ_Patrol : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Patrol, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Node>>> Nodes; // level data: the route
    int32_t currentNode;
    int32_t cantchange; // reset to 10 at every reached node, counted down per query
    bool lostTrajectory;

    ~QZ_Patrol() override;
    void ScriptConstructor();
    void Reset();
    void SetFirstNode() { currentNode = 0; }
    int32_t GetNode() const { return currentNode; }
    void SetNextNode();
    // An empty route raises the index error unless the trajectory is lost.
    MoveDirection FGetDirectionFromPosition(OrvexEngine::Vector3 pos, bool isLookingRight);
    void SetNodeWithCurrentDirection(OrvexEngine::Vector3 currentPosition, bool isLookingRight);
};

class QZ_RandomMove : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_RandomMove, OrvexEngine::MonoBehaviour)
public:
    int32_t maxHeightDifference;  // level data: target range in x, and the area's bound in x and y
    int32_t maxLateralDifference; // level data: target range in y
    int32_t Spd;                  // level data
    bool activated;               // level data
    OrvexEngine::Vector3 initPos;
    OrvexEngine::Vector3 antPos;
    OrvexEngine::Vector3 targetPos;
    OrvexEngine::Vector3 vecDir;
    bool paused;
    OrvexEngine::Vector3 currentMoveDirection; // this frame's movement, applied by the creature

    ~QZ_RandomMove() override;
    void Start();
    void Update();
    void Reset() { paused = false; }
    void Pause() { paused = true; }
    void Unpause() { paused = false; }
    void Activate();
    void TakeNewDir();
    void CalculateMoveDirection();
    OrvexEngine::Vector3 GetMoveDirection() const { return currentMoveDirection; }
};
