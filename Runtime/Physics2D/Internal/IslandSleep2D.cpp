#include "Runtime/Physics2D/Internal/IslandSleep2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "Runtime/Physics2D/Physics2DSettings.h"

namespace IslandSleep2DCpp
{
// How long each awake body has rested, carried from step to step. Rebuilt
// every step from the bodies awake now: a body that slept or went starts
// again from zero, as Box2D's own wake-up resets its timer.
std::unordered_map<const b2Body*, float> gRest;

struct Scratch
{
    std::vector<b2Body*> bodies;
    std::vector<int> parent;
    std::unordered_map<const b2Body*, int> index;
    std::unordered_map<const b2Body*, float> rest;
    std::vector<float> islandRest;
};
Scratch gScratch;

int Root(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i)
    {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

void Join(Scratch& s, const b2Body* a, const b2Body* b)
{
    const auto ia = s.index.find(a), ib = s.index.find(b);
    if (ia == s.index.end() || ib == s.index.end())
        return;
    const int ra = Root(s.parent, ia->second), rb = Root(s.parent, ib->second);
    if (ra != rb)
        s.parent[size_t(ra)] = rb;
}
} // namespace IslandSleep2DCpp

void UpdateIslandSleep2D(b2World& world, float step, const Physics2DTunables& tunables)
{
    using namespace IslandSleep2DCpp;
    Scratch& s = gScratch;
    s.bodies.clear();
    s.index.clear();
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() != b2_staticBody && body->IsAwake() && body->IsEnabled())
        {
            s.index.emplace(body, int(s.bodies.size()));
            s.bodies.push_back(body);
        }
    s.parent.resize(s.bodies.size());
    for (size_t i = 0; i < s.parent.size(); i++)
        s.parent[i] = int(i);
    for (b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        if (contact->IsTouching() && contact->IsEnabled() && !contact->GetFixtureA()->IsSensor() &&
            !contact->GetFixtureB()->IsSensor())
            Join(s, contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody());
    for (b2Joint* joint = world.GetJointList(); joint != nullptr; joint = joint->GetNext())
        Join(s, joint->GetBodyA(), joint->GetBodyB());

    // Each body's rest, and each island's shortest.
    const float linear2 = tunables.linearSleepTolerance * tunables.linearSleepTolerance;
    const float angular2 = tunables.angularSleepTolerance * tunables.angularSleepTolerance;
    s.rest.clear();
    s.islandRest.assign(s.bodies.size(), std::numeric_limits<float>::max());
    for (size_t i = 0; i < s.bodies.size(); i++)
    {
        const b2Body* body = s.bodies[i];
        const b2Vec2 v = body->GetLinearVelocity();
        const float w = body->GetAngularVelocity();
        float rest = 0.0f;
        if (body->IsSleepingAllowed() && w * w <= angular2 && b2Dot(v, v) <= linear2)
        {
            const auto before = gRest.find(body);
            rest = (before != gRest.end() ? before->second : 0.0f) + step;
        }
        s.rest.emplace(body, rest);
        float& island = s.islandRest[size_t(Root(s.parent, int(i)))];
        island = std::min(island, rest);
    }
    for (size_t i = 0; i < s.bodies.size(); i++)
        if (s.islandRest[size_t(Root(s.parent, int(i)))] >= tunables.timeToSleep)
        {
            s.bodies[i]->SetAwake(false);
            s.rest.erase(s.bodies[i]);
        }
    gRest.swap(s.rest);
}

void ResetIslandSleep2D()
{
    IslandSleep2DCpp::gRest.clear();
}
