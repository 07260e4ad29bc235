/*
 * Each enumeration has explicit int32_t values and is then passed to ORVEX_SCRIPT_ENUM with an
 * assembly and a type name, so its numbers and that name belong together.
 */
#pragma once

// The game physics' small enumerations: collision layers, the sides of a body
// and the movement directions.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

enum class CollisionLayer : int32_t
{
    WalkingEnemy = 0,
    Standard = 1,
    Dudeved = 2,
    Zevirerer = 3,
    Born = 4,
    Rudozovoz = 5,
    Static = 6,
    ProbeShot = 7,
    Coconut = 8,
    AntenaRay = 9,
    Void = 10,
};

enum class Direction : int32_t
{
    Floor = 0,
    Roof = 1,
    Left = 2,
    Right = 3,
};

// Not interchangeable with Direction by number: Left is 0 here and 2 there, so casting
// Direction::Left would give Stop.
enum class MoveDirection : int32_t
{
    Left = 0,
    Right = 1,
    Stop = 2,
};

enum class RambleType : int32_t
{
    Long = 0,
    Piston = 1,
    Connect = 2,
    Crash = 3,
    Fire = 4,
    Rocks = 5,
    Lighting = 6,
    Duvozovaz = 7,
    Rocks2 = 8,
};

ORVEX_SCRIPT_ENUM(CollisionLayer, "Assembly-CSharp.dll", "", "CollisionLayer")
ORVEX_SCRIPT_ENUM(Direction, "Assembly-CSharp.dll", "", "Direction")
ORVEX_SCRIPT_ENUM(MoveDirection, "Assembly-CSharp.dll", "", "MoveDirection")
ORVEX_SCRIPT_ENUM(RambleType, "Assembly-CSharp.dll", "", "RambleType")
