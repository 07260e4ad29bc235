#pragma once

// How bodies reach the joint components on them without knowing their
// classes: a Box2D joint's user data is the component that owns it.

class b2Body;

class Joint2DOwner
{
public:
    // Rebuilds the joint from its fields (a body under it moved or changed).
    virtual void RecreateJoint(bool final) = 0;
    // Removes the joint; final when its component is going away.
    virtual void DestroyJoint(bool final) = 0;

protected:
    ~Joint2DOwner() = default;
};

// Every joint component on the body rebuilds.
void RecreateJointsOfBody2D(b2Body& body);
// Every joint component on the body removes its joint.
void DestroyJointsOfBody2D(b2Body& body, bool final);
