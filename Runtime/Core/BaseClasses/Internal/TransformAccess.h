#pragma once

// The few hierarchy operations the object model needs from the transform
// component, kept in one place so the game-object code needs no transform
// internals.

class Transform;
namespace Orvex
{
class Component;
class GameObject;
} // namespace Orvex

Transform* ComponentToTransform(Orvex::Component* component);
Orvex::Component* TransformToComponent(Transform* transform);
Orvex::GameObject* GetTransformGameObject(Transform& transform);
Transform* GetTransformParent(Transform& transform);
int GetTransformChildCount(Transform& transform);
Transform* GetTransformChild(Transform& transform, int index);
// Moves from's place in the hierarchy and its children to `to`; with values
// also its local position, rotation and scale.
void MergeTransformInto(Transform& from, Transform& to, bool withValues);
// Takes the transform out of its parent, with the usual notifications.
void RemoveTransformFromParent(Transform& transform);
