#pragma once

// A component that walks its game object over the navigation mesh: it holds
// one crowd slot while enabled, pushes its tuning into it, turns destinations
// into move requests, decides each frame whether it stopped or must plan
// again, and writes the crowd's position and a heading turned towards the
// crowd velocity back into its transform. Driven by the navigation manager.
// Main thread.

#include <cstdint>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/NavMesh/Crowd/CrowdManager.h"

class Transform;

class NavMeshAgent : public Behaviour
{
    REGISTER_DERIVED_CLASS(NavMeshAgent, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshAgent(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    // Registers the transform-change handler.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Acceleration, "m_Acceleration");
        transfer.Transfer(avoidancePriority, "avoidancePriority");
        transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
        transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
        transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
        transfer.Transfer(m_AutoBraking, "m_AutoBraking");
        transfer.Transfer(m_AutoRepath, "m_AutoRepath");
        transfer.Align();
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_BaseOffset, "m_BaseOffset");
        transfer.Transfer(m_WalkableMask, "m_WalkableMask");
        transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
    }

    bool SetDestination(const Vector3f& point);
    float GetRemainingDistance();
    void AddToCrowd();
    void RemoveFromCrowd();
    void OnNavMeshChanged();
    void UpdateState();
    void UpdateTransform(float deltaTime);
    void UpdateParameters();
    void SetBaseOffset(float offset);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    float GetBaseOffset() const { return m_BaseOffset; }
    CrowdAgentParams GetParameters() const;
    // One frame's turn of the heading (yaw, radians) towards the velocity's
    // direction, at most angularSpeed degrees per second.
    static float StepHeading(float heading, float vx, float vz, float angularSpeed, float deltaTime);

    Nav::dtPolyRef GetOffMeshConnection() const;
    void SetOffMeshConnection(Nav::dtPolyRef reference);
    bool HasPath() const;
    bool IsOnOffMeshLink() const;
    bool IsPathValid() const;
    bool IsPathPartial() const;
    bool IsPathStale() const;

    void OnTransformChanged(int mask);

    bool InCrowd() const { return m_CrowdHandle != -1; }
    CrowdAgentHandle GetCrowdHandle() const { return m_CrowdHandle; }
    bool IsWithinStoppingDistance() const { return m_WithinStoppingDistance; }
    const Vector3f& GetDestination() const { return m_Destination; }
    const Vector3f& GetRequestedDestination() const { return m_RequestedDestination; }
    int64_t GetTargetPolygon() const { return m_TargetPolygon; }
    float GetHeading() const { return m_Heading; }

    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    int avoidancePriority = 50;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    uint32_t m_WalkableMask = 0xffffffffu;
    int m_ObstacleAvoidanceType = 4;

    int m_RegistryIndex = -1;

private:
    Transform* GetTransformPtr() const;
    Vector3f FeetPosition() const;
    CrowdManager* Crowd() const;

    Vector3f m_RequestedDestination;
    Vector3f m_Destination;
    float m_Heading;
    CrowdAgentHandle m_CrowdHandle = -1;
    // -1: none; otherwise a polygon reference.
    int64_t m_TargetPolygon = -1;
    bool m_WithinStoppingDistance = false;
    bool m_DestinationRequested = false;
};
