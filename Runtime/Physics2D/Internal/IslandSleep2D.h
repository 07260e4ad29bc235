#pragma once

// Bodies fall asleep by the settings' sleep tunables. Box2D 2.4 compiles its
// time to sleep and sleep tolerances in, so the world runs with its own
// sleeping off and this pass does the same work after every step: the awake
// bodies joined by touching contacts and joints form islands (static bodies
// do not join them), and an island whose bodies have all rested, each under
// the linear and angular tolerances and allowed to sleep, for the time to
// sleep falls asleep whole. Box2D wakes a sleeping body when an awake one
// touches it, as it always does.

class b2World;
struct Physics2DTunables;

// After b2World::Step with the step's length.
void UpdateIslandSleep2D(b2World& world, float step, const Physics2DTunables& tunables);
// Forgets every body's rest (the world is going away).
void ResetIslandSleep2D();
