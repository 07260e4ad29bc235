#pragma once

// Registration of the 2D physics classes. Start-up enters only the two of the
// player's own class list; the module list enters the rest (tests run it).

// The module's class list, in its order: Physics2DSettings, Rigidbody2D,
// Collider2D, CircleCollider2D, PolygonCollider2D, PolygonColliderBase2D,
// BoxCollider2D, EdgeCollider2D, Joint2D, AnchoredJoint2D, SpringJoint2D,
// DistanceJoint2D, HingeJoint2D, SliderJoint2D, WheelJoint2D, PhysicsMaterial2D.
void RegisterPhysics2DModuleClasses();
// The player's own: Physics2DSettings (whose callbacks start the module) and Collider2D.
void RegisterPhysics2DPlayerClasses();
// Adds the module's pair (class list, internal calls: none of its own) to the
// engine's module list.
void RegisterPhysics2DModuleInitializer();
