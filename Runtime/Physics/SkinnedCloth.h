#pragma once

// Cloth that follows the animated skin of the skinned mesh renderer on its
// game object: each frame the skinned vertices become the kit cloth's
// constraint positions, every vertex may stray from its skinned position by at
// most its own distance, and the simulated positions and normals go back into
// the renderer's skinned output before it draws. It lives in a cloth pool
// scene, stepped once per frame off the main thread; the root's motion adds
// drag and inertia.

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Physics/Cloth.h"

class SkinnedMeshRenderer;

struct ClothConstrainCoefficients
{
    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }

    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};
static_assert(sizeof(ClothConstrainCoefficients) == 16, "the kit reads the coefficients as 16-byte records");

namespace Orvex
{
class SkinnedCloth : public Cloth
{
    REGISTER_DERIVED_CLASS(SkinnedCloth, Cloth)
    DECLARE_OBJECT_SERIALIZE()
public:
    SkinnedCloth(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedCloth() override;

    void Reset() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;
    void Create() override;
    void Cleanup() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The renderer's freshly skinned vertices (stride bytes apart; normals and
    // tangents inside them, or null).
    void SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride);
    // After the pool scene's step: the simulated vertices into the renderer's output.
    void WriteBack();
    void UpdateCoefficients();

    std::vector<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldVelocityScale(float scale) { m_WorldVelocityScale = scale; }
    void SetWorldAccelerationScale(float scale) { m_WorldAccelerationScale = scale; }
    float GetBlend() const { return m_Blend; }
    void SetTargetBlend(float target) { m_TargetBlend = target; }

private:
    SkinnedMeshRenderer* FindRenderer() const;
    Vector3f RootPosition(SkinnedMeshRenderer& renderer) const;

    float m_Blend = 0.0f;
    float m_TargetBlend = 1.0f;
    float m_FadeTime = 0.1f;
    bool m_Teleport = true;
    uint8_t* m_OutputPositions = nullptr;
    uint8_t* m_OutputNormals = nullptr;
    uint8_t* m_OutputTangents = nullptr;
    Matrix3x3f m_Rotation;
    int m_OutputStride = 0;
    Vector3f m_PreviousRootPosition;
    Vector3f m_PreviousRootVelocity;
    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1.0f;
    BehaviourListNode m_LateNode;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
};

template <class TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
}
} // namespace Orvex

// Seats (and takes away) the physics module between the skinning and its
// host, so that skinned vertices reach the skinned cloths.
void RegisterSkinnedClothFeed();
void UnregisterSkinnedClothFeed();
