#pragma once

// The common base of the two cloth components. It holds the simulation
// parameters both share, turns a mesh into the kit cloth's simulation mesh
// with its receive buffers (positions, normals, indices and the parents of
// torn vertices, written by the kit after each step), cooks the kit's cloth
// mesh, fills the shared part of the cloth descriptor, drives the external
// and random acceleration, keeps the kit cloth asleep while the component is
// disabled or unseen, and follows torn vertices for drawing.

#include <cstdint>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

class Mesh;

namespace Orvex
{
class Cloth : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Cloth, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Cloth(MemLabelId label, ObjectCreationMode mode);
    ~Cloth() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;

    // ---- The class's own slots --------------------------------------------
    virtual void ProcessMeshForRenderer();
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    virtual void Create() = 0;
    virtual void Cleanup();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- Parameters ------------------------------------------------------------
    void SetThickness(float value);
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetDamping(float value);
    void SetUseGravity(bool value);
    void SetSelfCollision(bool value);
    void SetExternalAcceleration(const Vector3f& value) { m_ExternalAcceleration = value; }
    void SetRandomAcceleration(const Vector3f& value) { m_RandomAcceleration = value; }
    float GetThickness() const { return m_Thickness; }
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    bool GetUseGravity() const { return m_UseGravity; }
    bool GetSelfCollision() const { return m_SelfCollision; }

    // ---- For the cloth renderer and the tests -----------------------------------
    PhysicsKit::Cloth* GetKitCloth() const { return m_KitCloth; }
    // Invisible adds one reason to sleep, visible again takes it away.
    void AdjustSuspendCount(bool invisible);
    int GetSuspendCount() const { return m_SuspendCount; }
    bool IsSuspended() const { return m_Suspended; }
    bool HasWakeRequest() const { return m_WakeRequest; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetWrittenVertexCount() const { return m_WrittenVertexCount; }
    void ClearWrittenVertexCount() { m_WrittenVertexCount = 0; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    uint32_t GetIndexCount() const { return m_IndexCount; }
    uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }
    std::vector<Vector3f>& GetDrawnVertices() { return *m_DrawnVertices; }
    std::vector<Vector3f>& GetDrawnNormals() { return *m_DrawnNormals; }
    std::vector<uint16_t>& GetDrawnIndices() { return *m_DrawnIndices; }
    std::vector<ColorRGBA32>& GetColors() { return m_Colors; }
    std::vector<Vector2f>& GetUvs() { return m_Uvs; }
    std::vector<Vector2f>& GetUvs2() { return m_Uvs2; }
    std::vector<Vector4f>& GetTangents() { return m_Tangents; }
    const std::vector<uint16_t>& GetWeldMap() const { return m_WeldMap; }
    const std::vector<Vector3f>& GetSimulationVertices() const { return m_Vertices; }
    const std::vector<Vector3f>& GetSimulationNormals() const { return m_Normals; }
    const std::vector<uint16_t>& GetSimulationIndices() const { return m_Indices; }

    // The shared generator of the random acceleration, seeded as at start-up.
    static void SeedRandom();
    static float NextRandom();

protected:
    // The simulation mesh and its buffers from the source mesh.
    bool SetupMeshData(bool worldSpace, bool keepWeldMap, int capacityFactor);
    // The receive buffers, group, cooked mesh and shared parameters.
    void SetupClothDesc(PhysicsKit::ClothDesc& desc, bool tearable);
    // The kit's descriptor defaults every creator starts from.
    static void SetClothDescDefaults(PhysicsKit::ClothDesc& desc);
    // The external acceleration with this step's random part.
    Vector3f DrawAcceleration() const;
    void SetKitFlag(uint32_t flag, bool on);
    static float CheckAtLeastZero(float value);
    static float CheckAboveZero(float value);
    static float CheckAtMostOne(float value);
    void ChangeSuspendCount(int delta);
    void ResetCounts();

    PPtr<Mesh> m_Mesh;
    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    float m_Damping = 0.0f;
    float m_Thickness = 0.2f;
    bool m_UseGravity = true;
    bool m_SelfCollision = false;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;

    PhysicsKit::Cloth* m_KitCloth = nullptr;
    PhysicsKit::Scene* m_Scene = nullptr;
    int m_SuspendCount = 0;
    bool m_Suspended = false;
    bool m_WakeRequest = false;
    uint32_t m_VertexCount = 0;
    uint32_t m_WrittenVertexCount = 0;
    uint32_t m_RenderVertexCount = 0;
    uint32_t m_IndexCount = 0;
    uint32_t m_WrittenIndexCount = 0;
    uint32_t m_RenderIndexCount = 0;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector3f> m_RenderVertices;
    std::vector<Vector3f>* m_DrawnVertices = &m_Vertices;
    std::vector<Vector3f> m_Normals;
    std::vector<Vector3f> m_RenderNormals;
    std::vector<Vector3f>* m_DrawnNormals = &m_Normals;
    std::vector<uint16_t> m_Indices;
    std::vector<uint16_t> m_RenderIndices;
    std::vector<uint16_t>* m_DrawnIndices = &m_Indices;
    std::vector<Vector4f> m_Tangents;
    std::vector<Vector2f> m_Uvs;
    std::vector<Vector2f> m_Uvs2;
    std::vector<ColorRGBA32> m_Colors;
    uint32_t m_ParentCount = 0;
    std::vector<uint16_t> m_ParentIndices;
    std::vector<uint16_t> m_WeldMap;
};

template <class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    constexpr int kVectorNodeFlag = 0x200000;
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration", kVectorNodeFlag);
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration", kVectorNodeFlag);
}
} // namespace Orvex
