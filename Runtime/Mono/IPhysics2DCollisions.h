#pragma once

// How a 2D collision message's record becomes the script's Collision2D: the
// 2D physics module answers when it registers; until then the messages reach
// scripts without their argument. Declared at the script layer so the module
// below the player can implement it. Main thread.

#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class IPhysics2DCollisions
{
public:
    virtual ~IPhysics2DCollisions() = default;
    // The record is the message's data; the receiver's side is in it.
    virtual ScriptingObjectRef ConvertCollision2DToScript(void* record) = 0;
};

class NullPhysics2DCollisions : public IPhysics2DCollisions
{
public:
    ScriptingObjectRef ConvertCollision2DToScript(void*) override { return ScriptingObjectRef(); }
};

ORVEX_DEFINE_MODULE_SLOT(IPhysics2DCollisions, NullPhysics2DCollisions)
