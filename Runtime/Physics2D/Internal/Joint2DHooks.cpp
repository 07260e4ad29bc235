#include "Runtime/Physics2D/Internal/Joint2DHooks.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>

#include <algorithm>
#include <vector>

namespace Joint2DHooksCpp
{
// Collected first: rebuilding or removing a joint edits the body's joint list.
std::vector<Joint2DOwner*> OwnersOf(b2Body& body)
{
    std::vector<Joint2DOwner*> owners;
    for (b2JointEdge* edge = body.GetJointList(); edge != nullptr; edge = edge->next)
    {
        Joint2DOwner* owner = reinterpret_cast<Joint2DOwner*>(edge->joint->GetUserData().pointer);
        if (owner != nullptr && std::find(owners.begin(), owners.end(), owner) == owners.end())
            owners.push_back(owner);
    }
    return owners;
}
} // namespace Joint2DHooksCpp

void RecreateJointsOfBody2D(b2Body& body)
{
    for (Joint2DOwner* owner : Joint2DHooksCpp::OwnersOf(body))
        owner->RecreateJoint(false);
}

void DestroyJointsOfBody2D(b2Body& body, bool final)
{
    for (Joint2DOwner* owner : Joint2DHooksCpp::OwnersOf(body))
        owner->DestroyJoint(final);
}
