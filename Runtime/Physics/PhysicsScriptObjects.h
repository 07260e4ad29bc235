#pragma once

// The script objects physics hands to scripts, made by the script API, which
// knows their classes: a "Collision" for the collision messages and a
// "ControllerColliderHit" for "OnControllerColliderHit". The script API
// registers the maker when it starts; without it no object is made and the
// messages reach scripts without their argument. Main thread.

#include <vector>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Collider;
class Rigidbody;

// A collision as one receiver sees it: the other party, and the contacts
// with this side's collider first.
struct CollisionScriptData
{
    struct Contact
    {
        Vector3f point;
        Vector3f normal;
        Collider* thisCollider = nullptr;
        Collider* otherCollider = nullptr;
    };
    Vector3f relativeVelocity;
    Rigidbody* rigidbody = nullptr;
    Collider* collider = nullptr;
    std::vector<Contact> contacts;
};

struct ControllerHitScriptData
{
    Collider* controller = nullptr; // the character controller
    Collider* collider = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

class IPhysicsScriptObjects
{
public:
    virtual ~IPhysicsScriptObjects() = default;
    virtual ScriptingObjectRef NewCollision(const CollisionScriptData& data) = 0;
    virtual ScriptingObjectRef NewControllerColliderHit(const ControllerHitScriptData& data) = 0;
};

class NullPhysicsScriptObjects : public IPhysicsScriptObjects
{
public:
    ScriptingObjectRef NewCollision(const CollisionScriptData&) override { return ScriptingObjectRef(); }
    ScriptingObjectRef NewControllerColliderHit(const ControllerHitScriptData&) override
    {
        return ScriptingObjectRef();
    }
};

ORVEX_DEFINE_MODULE_SLOT(IPhysicsScriptObjects, NullPhysicsScriptObjects)
