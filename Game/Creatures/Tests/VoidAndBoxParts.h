#pragma once

// The Void and box prefabs built in code for the creature level: the Void
// with its sprite, kill trigger and wall in a void-mode camera over given
// screen centres, and the boxes with a "Body" and a "Sprite" child.

#include <string>
#include <vector>

#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicVoid.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"

namespace CreatureTesting
{
inline constexpr float kVoidSpriteWidth = 140.0f;

struct VoidParts
{
    Ref<QZ_PhysicsTrigger> trigger;
    Ref<QZ_LogicVoidKillTrigger> kill;
    Ref<QZ_LogicVoidSprite> voidSprite;
    Ref<QZ_PhysicsSolidMovable> wallBody;
    Ref<QZ_LogicVoidWall> wall;

    // In the order the world manager updates them.
    std::vector<Ref<QZ_Logic>> Logic() const;
};

// The camera at the origin in void mode over the centres; the Void starts Idle.
VoidParts MakeVoid(CreatureScene& level, const std::vector<Vector3>& centres, bool withSprite = true);

// A box of the class (wooden or metal) with a 20 x 20 body, initialised and reset.
Ref<QZ_Logic> MakeBoxOfClass(CreatureScene& level, const std::string& name, Vector3 at, QZ_Logic::LogicState initial,
                             bool metal);
template <class T>
Ref<T> MakeBox(CreatureScene& level, const std::string& name, Vector3 at, QZ_Logic::LogicState initial)
{
    return Ref<T>(ScriptRuntime::As<T>(MakeBoxOfClass(level, name, at, initial, std::is_same_v<T, QZ_LogicMetalBox>)));
}
Ref<QZ_PhysicsMovable> BoxBody(const Ref<QZ_Logic>& box);
} // namespace CreatureTesting
