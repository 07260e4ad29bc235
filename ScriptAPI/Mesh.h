#pragma once

// OrvexEngine.Mesh and the BoneWeight value: geometry that scripts build and
// change. Arrays cross by copying; size errors are logged, not raised, and
// leave the mesh as it was.

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Object.h"
#include "ScriptAPI/RotationTypes.h"

namespace OrvexEngine
{
struct BoneWeight
{
    ORVEX_SCRIPT_VALUE(BoneWeight)
public:
    float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
    int32_t m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;

    float get_weight0() const { return m_Weight0; }
    void set_weight0(float value) { m_Weight0 = value; }
    float get_weight1() const { return m_Weight1; }
    void set_weight1(float value) { m_Weight1 = value; }
    float get_weight2() const { return m_Weight2; }
    void set_weight2(float value) { m_Weight2 = value; }
    float get_weight3() const { return m_Weight3; }
    void set_weight3(float value) { m_Weight3 = value; }
    int32_t get_boneIndex0() const { return m_BoneIndex0; }
    void set_boneIndex0(int32_t value) { m_BoneIndex0 = value; }
    int32_t get_boneIndex1() const { return m_BoneIndex1; }
    void set_boneIndex1(int32_t value) { m_BoneIndex1 = value; }
    int32_t get_boneIndex2() const { return m_BoneIndex2; }
    void set_boneIndex2(int32_t value) { m_BoneIndex2 = value; }
    int32_t get_boneIndex3() const { return m_BoneIndex3; }
    void set_boneIndex3(int32_t value) { m_BoneIndex3 = value; }

    int32_t GetHashCode() const;
    // Exact: the weights compare component by component.
    bool Equals(Ref<ScriptRuntime::Object> other) const;
    // Tolerant: the weights as a Vector4 closer than 1e-5.
    static bool op_Equality(BoneWeight lhs, BoneWeight rhs);
    static bool op_Inequality(BoneWeight lhs, BoneWeight rhs) { return !op_Equality(lhs, rhs); }
};

class Mesh final : public Object
{
    ORVEX_SCRIPT_OBJECT(Mesh, Object)
public:
    void Construct();
    static Ref<Mesh> New();
    static void Internal_Create(Ref<Mesh> mono);

    void Clear(bool keepVertexLayout);
    void Clear() { Clear(true); }
    // Empty when the mesh has no positions or is not readable.
    ScriptRuntime::ArrayRef<Vector3> get_vertices() const;
    void set_vertices(ScriptRuntime::ArrayRef<Vector3> vertices);
    ScriptRuntime::ArrayRef<Vector2> get_uv() const;
    // Null or empty removes the channel.
    void set_uv(ScriptRuntime::ArrayRef<Vector2> uv);
    void set_colors(ScriptRuntime::ArrayRef<Color> colors);
    // One sub-mesh of exactly these triangles.
    void set_triangles(ScriptRuntime::ArrayRef<int32_t> triangles);
    void set_boneWeights(ScriptRuntime::ArrayRef<BoneWeight> weights);
    void set_bindposes(ScriptRuntime::ArrayRef<Matrix4x4> poses);
    Bounds get_bounds() const;
    void RecalculateBounds();
    void RecalculateNormals();
    void Optimize();
};
} // namespace OrvexEngine
