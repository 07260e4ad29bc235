#pragma once

// Active wind sources and the wind they produce at a bounding box. Nothing in
// the core adds sources; the list is empty until a wind component joins it.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

namespace Orvex
{
class GameObject;
}

struct WindSource;

// Intrusive list node; a node that is in no list has null links.
struct WindSourceNode
{
    WindSourceNode* prev = nullptr;
    WindSourceNode* next = nullptr;
    WindSource* source = nullptr;

    bool IsInList() const { return next != nullptr; }
};

struct WindSource
{
    PPtr<Orvex::GameObject> gameObject; // position and orientation come from its transform
    bool spherical = false;             // spherical, or directional along the forward axis
    float radius = 20.0f;
    float mainStrength = 1.0f;
    float turbulence = 1.0f;
    float pulseMagnitude = 0.5f;
    float pulseFrequency = 0.01f;
    WindSourceNode node;

    WindSource() { node.source = this; }
    // A destroyed source leaves its list.
    ~WindSource();
    WindSource(const WindSource&) = delete;
    WindSource& operator=(const WindSource&) = delete;

    // (wind x, y, z, turbulence) at the box at time T (seconds since the level
    // loaded). Zero without a transform, and beyond a spherical source's radius.
    Vector4f ComputeWind(const AABB& bounds, float time) const;
};

class WindSourceList
{
public:
    WindSourceList();
    ~WindSourceList();
    WindSourceList(const WindSourceList&) = delete;
    WindSourceList& operator=(const WindSourceList&) = delete;

    // Appends at the end; a node already in a list moves here.
    void Add(WindSourceNode& node);
    void Remove(WindSourceNode& node);
    bool IsEmpty() const { return m_Head.next == &m_Head; }

    const WindSourceNode* Begin() const { return m_Head.next; }
    const WindSourceNode* End() const { return &m_Head; }

private:
    WindSourceNode m_Head; // sentinel
};

WindSourceList& GetWindSourceList();

// Sum of ComputeWind over the sources in list order; four zeros for an empty list.
Vector4f ComputeWindAtBounds(const WindSourceList& list, const AABB& bounds, float time);
// The same at the level time (the time manager's current time plus its
// level-load offset), read through the installed source.
Vector4f ComputeWindAtBounds(const WindSourceList& list, const AABB& bounds);

// The time module installs the level clock here; without it the wind is
// evaluated at time 0.
typedef float (*WindTimeSource)();
void SetWindTimeSource(WindTimeSource source);
