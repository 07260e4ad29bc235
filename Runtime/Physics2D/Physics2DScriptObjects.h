#pragma once

// The script object 2D physics hands to scripts with a collision message, made
// by the script API, which knows its class. The script API registers the maker
// when it starts; without it no object is made. Main thread.

#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Collider2D;
class Rigidbody2D;

// A 2D collision as one receiver sees it: the other side, and the contact
// points with their normals pointing from the other collider towards its own.
struct Collision2DScriptData
{
    struct Contact
    {
        Vector2f point;
        Vector2f normal;
        Collider2D* otherCollider = nullptr;
        Collider2D* collider = nullptr;
    };
    Rigidbody2D* rigidbody = nullptr;
    Collider2D* collider = nullptr;
    std::vector<Contact> contacts;
    Vector2f relativeVelocity;
};

class IPhysics2DScriptObjects
{
public:
    virtual ~IPhysics2DScriptObjects() = default;
    virtual ScriptingObjectRef NewCollision2D(const Collision2DScriptData& data) = 0;
};

class NullPhysics2DScriptObjects : public IPhysics2DScriptObjects
{
public:
    ScriptingObjectRef NewCollision2D(const Collision2DScriptData&) override { return ScriptingObjectRef(); }
};

ORVEX_DEFINE_MODULE_SLOT(IPhysics2DScriptObjects, NullPhysics2DScriptObjects)

// The receiver's view of a contact record (which side it is on is in the record).
Collision2DScriptData MakeCollision2DScriptData(const void* contactRecord);
// Puts the module's collision conversion into (or out of) the script layer's
// slot; the module's start and stop do it.
void RegisterPhysics2DCollisionScripting(bool registered);
