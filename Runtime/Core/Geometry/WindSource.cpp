#include "Runtime/Core/Geometry/WindSource.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
WindTimeSource gWindTimeSource = nullptr;

float SqrDistanceToBox(const Vector3f& p, const AABB& box)
{
    Vector3f lo = box.GetMin(), hi = box.GetMax();
    float dx = p.x < lo.x ? lo.x - p.x : (p.x > hi.x ? p.x - hi.x : 0.0f);
    float dy = p.y < lo.y ? lo.y - p.y : (p.y > hi.y ? p.y - hi.y : 0.0f);
    float dz = p.z < lo.z ? lo.z - p.z : (p.z > hi.z ? p.z - hi.z : 0.0f);
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

WindSource::~WindSource()
{
    if (node.IsInList())
    {
        node.prev->next = node.next;
        node.next->prev = node.prev;
    }
}

Vector4f WindSource::ComputeWind(const AABB& bounds, float time) const
{
    Orvex::GameObject* go = gameObject.Resolve();
    Transform* transform = go != nullptr ? go->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);

    const Vector3f& c = bounds.m_Center;
    float angle = c.z * 0.1f + (c.x * 0.1f + time * 3.1415927f * pulseFrequency);
    float pulse =
        pulseMagnitude * ((std::cos(angle) + std::cos(angle * 0.375f) + std::cos(angle * 0.05f)) * 0.333f) + 1.0f;

    Vector3f direction;
    if (spherical)
    {
        Vector3f position = transform->GetPosition();
        float d2 = SqrDistanceToBox(position, bounds);
        float k = 1.0f - d2 / (radius * radius);
        if (!(k > 0.0f))
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        Vector3f target(c.x, c.y + 0.5f * bounds.m_Extent.y, c.z);
        // A box centred on the source gets no direction rather than NaN.
        direction = NormalizeSafe(target - position);
        pulse *= k;
    }
    else
    {
        direction = NormalizeSafe(transform->GetLocalToWorldMatrix().GetAxisZ());
    }
    Vector3f wind = direction * (pulse * mainStrength);
    return Vector4f(wind.x, wind.y, wind.z, pulse * turbulence);
}

WindSourceList::WindSourceList()
{
    m_Head.prev = &m_Head;
    m_Head.next = &m_Head;
}

WindSourceList::~WindSourceList()
{
    while (!IsEmpty())
        Remove(*m_Head.next);
}

void WindSourceList::Add(WindSourceNode& node)
{
    if (node.IsInList())
        Remove(node);
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

void WindSourceList::Remove(WindSourceNode& node)
{
    if (!node.IsInList())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = nullptr;
    node.next = nullptr;
}

WindSourceList& GetWindSourceList()
{
    static WindSourceList list;
    return list;
}

Vector4f ComputeWindAtBounds(const WindSourceList& list, const AABB& bounds, float time)
{
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (const WindSourceNode* n = list.Begin(); n != list.End(); n = n->next)
    {
        Vector4f w = n->source->ComputeWind(bounds, time);
        sum.x += w.x;
        sum.y += w.y;
        sum.z += w.z;
        sum.w += w.w;
    }
    return sum;
}

Vector4f ComputeWindAtBounds(const WindSourceList& list, const AABB& bounds)
{
    float time = gWindTimeSource != nullptr ? gWindTimeSource() : 0.0f;
    return ComputeWindAtBounds(list, bounds, time);
}

void SetWindTimeSource(WindTimeSource source)
{
    gWindTimeSource = source;
}
