#pragma once

// A component that makes its game object an obstacle for navigation: with
// m_Carve a box that carving cuts out of the mesh (re-cut once it moved,
// turned or scaled beyond m_MoveThreshold), else an upright cylinder for
// the crowd's local avoidance. Registered with the manager while enabled.
// Main thread.

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/NavMesh/Carving/NavMeshCarving.h"

class NavMeshObstacle : public Behaviour, public CarvingObstacle
{
    REGISTER_DERIVED_CLASS(NavMeshObstacle, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ChangeFlags
    {
        kMoved = 1,
        kRotated = 2,
        kRescaled = 4,
        kShapeChanged = 8
    };

    NavMeshObstacle(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    // Registers the transform and velocity message handlers.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    uint32_t GetMessageInterestMask() override { return 32; }
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
        transfer.Transfer(m_Carve, "m_Carve");
    }

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    // Raised to 1e-5 when 1e-5 or less.
    void SetRadius(float value);
    void SetHeight(float value);
    float GetMoveThreshold() const { return m_MoveThreshold; }
    void SetMoveThreshold(float value) { m_MoveThreshold = value; }
    bool GetCarving() const { return m_Carve; }
    void SetCarving(bool carve) { m_Carve = carve; }

    // Crowd shape: radius x max(|scale x|, |scale z|), height x |scale y|.
    float GetScaledRadius() const;
    float GetScaledHeight() const;

    bool NeedsCarveUpdate() override;
    void GetCarveShape(CarveShape& shape) override;
    void SetCarvingIndex(int index) override { m_CarvingIndex = index; }
    int GetCarvingIndex() const { return m_CarvingIndex; }

    void OnTransformChanged(int mask);
    void OnDidVelocityChange(const Vector3f& velocity);

    // The crowd's cylinder of a non-carving obstacle, while a mesh is loaded.
    void AddToCrowd();
    void RemoveFromCrowd();
    int GetCrowdHandle() const { return m_CrowdHandle; }
    // A mesh was loaded: every obstacle gets its cylinder and is carved again.
    void OnNavMeshLoaded();
    void OnNavMeshCleanup() { RemoveFromCrowd(); }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetChangeFlags() const { return m_ChangeFlags; }

    int m_RegistryIndex = -1;

private:
    void UpdateCarvingState();
    Vector3f GetWorldScale() const;
    void PushCrowdPosition();
    void PushCrowdShape();

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_MoveThreshold = 0.0f;
    bool m_Carve = false;

    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_SnapshotPosition = Vector3f(0, 0, 0);
    Quaternionf m_SnapshotRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_SnapshotScale = Vector3f(1, 1, 1);
    float m_SnapshotExtentsSq = 0;
    uint32_t m_ChangeFlags = kShapeChanged;
    int m_CarvingIndex = -1;
    int m_CrowdHandle = -1;
};
