#pragma once

// Delivering one animation event to the scripts of a game object: every
// script behaviour of the receiver's game object whose class (or a base) has a
// method of the event's name gets it once, in component order, with the
// argument its one parameter asks for (float, int, string, the event itself,
// an engine object, an enum) or none. A method that returns an enumerator
// starts a coroutine. Main thread.

struct AnimationEvent;
class AnimationState;
namespace Orvex
{
class Component;
}
using Orvex::Component;

// state: the firing state (null for the Animator's clip events).
void FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& receiver);
