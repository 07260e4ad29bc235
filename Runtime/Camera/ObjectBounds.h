#pragma once

// The axis-aligned box of a game object from the visible geometry it carries:
// a visible renderer first, then its mesh filter's mesh (and, for the world
// box only, its sprite). Colliders, navigation and Renderer.bounds fit
// themselves to it.

#include "Runtime/Core/Math/AABB.h"

namespace Orvex
{
class GameObject;
}
using Orvex::GameObject;

// The box in the object's own space; zero and false when nothing is found.
// Sprites are not consulted.
bool CalculateLocalAABB(GameObject& go, AABB& out);
// The box in world space; zero and false when nothing is found.
bool CalculateWorldAABB(GameObject& go, AABB& out);
AABB CalculateWorldAABBByValue(GameObject& go);

// The sprite renderer lives above this layer, so its module hands in how to
// read the local bounds of a game object's sprite (its exact sprite renderer's
// resolved sprite, no offset); false when there is no sprite. Null removes it.
using SpriteLocalBoundsFunction = bool (*)(GameObject& go, AABB& localBounds);
void SetSpriteLocalBoundsFunction(SpriteLocalBoundsFunction function);
