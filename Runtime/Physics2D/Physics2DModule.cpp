/*
 * Enters the 2D physics classes, with their start and stop callbacks, into the engine's class
 * registration. Both public lists go through RegisterOnce, so the player's short list can run
 * before or after the full one without entering a class twice. RegisterPhysics2DModuleInitializer
 * registers nothing itself: it hands the full list over to be run later.
 */
#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"

namespace Physics2DModuleCpp
{
template <class T>
void RegisterOnce(ClassCallback initialize = nullptr, ClassCallback cleanup = nullptr)
{
    // The first registration wins and a later one is dropped together with its callbacks, so a
    // class named in both lists must be given the same callbacks in each.
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, initialize, nullptr, cleanup);
}

void RegisterPlayerOwn()
{
    // Once this has run, the matching entries in RegisterPhysics2DModuleClasses do nothing.
    RegisterOnce<Physics2DSettings>(&Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass);
    RegisterOnce<Collider2D>(&Collider2D::InitializeClass);
}

void NoInternalCalls() {}
} // namespace Physics2DModuleCpp

void RegisterPhysics2DModuleClasses()
{
    using namespace Physics2DModuleCpp;
    RegisterOnce<Physics2DSettings>(&Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass);
    RegisterOnce<Rigidbody2D>(&Rigidbody2D::InitializeClass);
    RegisterOnce<Collider2D>(&Collider2D::InitializeClass);
    RegisterOnce<CircleCollider2D>();
    RegisterOnce<PolygonCollider2D>();
    RegisterOnce<PolygonColliderBase2D>();
    RegisterOnce<BoxCollider2D>();
    RegisterOnce<EdgeCollider2D>();
    RegisterOnce<Joint2D>();
    RegisterOnce<AnchoredJoint2D>();
    RegisterOnce<SpringJoint2D>();
    RegisterOnce<DistanceJoint2D>();
    RegisterOnce<HingeJoint2D>();
    RegisterOnce<SliderJoint2D>();
    RegisterOnce<WheelJoint2D>();
    RegisterOnce<PhysicsMaterial2D>();
}

void RegisterPhysics2DPlayerClasses()
{
    Physics2DModuleCpp::RegisterPlayerOwn();
}

void RegisterPhysics2DModuleInitializer()
{
    RegisterModuleInitializer(ModuleInitializer{&RegisterPhysics2DModuleClasses, &Physics2DModuleCpp::NoInternalCalls});
}
