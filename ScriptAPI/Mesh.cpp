/*
 * Lets scripts build, read and change mesh geometry, and defines hashing and equality for bone
 * weights. A method of the script class calls through a slot, which is looked up by name and
 * signature, into a function that finds the native mesh behind the script object and works on its
 * data. Construction has to come first, because it creates that native mesh and ties it to the
 * script object. Access to vertices, uv, colors and triangles, and both recalculations, also
 * require a readable mesh; otherwise they log an error and change nothing, and getters return an
 * empty array.
 */
#include "ScriptAPI/Mesh.h"

#include <string>
#include <vector>

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::BoneWeight, "OrvexEngine.dll", "OrvexEngine", "BoneWeight")
{
    using OrvexEngine::BoneWeight;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    // Scripts see the fields as private and use the accessors, although the C++ members are
    // public.
    c.Field("m_Weight0", &BoneWeight::m_Weight0, SR::FieldAttr::Private);
    c.Field("m_Weight1", &BoneWeight::m_Weight1, SR::FieldAttr::Private);
    c.Field("m_Weight2", &BoneWeight::m_Weight2, SR::FieldAttr::Private);
    c.Field("m_Weight3", &BoneWeight::m_Weight3, SR::FieldAttr::Private);
    c.Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0, SR::FieldAttr::Private);
    c.Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1, SR::FieldAttr::Private);
    c.Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2, SR::FieldAttr::Private);
    c.Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3, SR::FieldAttr::Private);
    c.Method<&BoneWeight::get_weight0>("get_weight0");
    c.Method<&BoneWeight::set_weight0>("set_weight0");
    c.Method<&BoneWeight::get_weight1>("get_weight1");
    c.Method<&BoneWeight::set_weight1>("set_weight1");
    c.Method<&BoneWeight::get_weight2>("get_weight2");
    c.Method<&BoneWeight::set_weight2>("set_weight2");
    c.Method<&BoneWeight::get_weight3>("get_weight3");
    c.Method<&BoneWeight::set_weight3>("set_weight3");
    c.Method<&BoneWeight::get_boneIndex0>("get_boneIndex0");
    c.Method<&BoneWeight::set_boneIndex0>("set_boneIndex0");
    c.Method<&BoneWeight::get_boneIndex1>("get_boneIndex1");
    c.Method<&BoneWeight::set_boneIndex1>("set_boneIndex1");
    c.Method<&BoneWeight::get_boneIndex2>("get_boneIndex2");
    c.Method<&BoneWeight::set_boneIndex2>("set_boneIndex2");
    c.Method<&BoneWeight::get_boneIndex3>("get_boneIndex3");
    c.Method<&BoneWeight::set_boneIndex3>("set_boneIndex3");
    c.Method<&BoneWeight::GetHashCode>("GetHashCode");
    c.Method<&BoneWeight::Equals>("Equals");
    c.Method<&BoneWeight::op_Equality>("op_Equality");
    c.Method<&BoneWeight::op_Inequality>("op_Inequality");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Mesh, "OrvexEngine.dll", "OrvexEngine", "Mesh")
{
    using OrvexEngine::Mesh;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Mesh::Construct>(".ctor");
    c.Method<&Mesh::Internal_Create>("Internal_Create", SR::MethodAttr::Private);
    // Clear has two overloads, so a cast has to pick the signature; both are registered under the
    // same script name.
    c.Method<static_cast<void (Mesh::*)(bool)>(&Mesh::Clear)>("Clear");
    c.Method<static_cast<void (Mesh::*)()>(&Mesh::Clear)>("Clear");
    c.Method<&Mesh::get_vertices>("get_vertices");
    c.Method<&Mesh::set_vertices>("set_vertices");
    c.Method<&Mesh::get_uv>("get_uv");
    c.Method<&Mesh::set_uv>("set_uv");
    c.Method<&Mesh::set_colors>("set_colors");
    c.Method<&Mesh::set_triangles>("set_triangles");
    c.Method<&Mesh::set_boneWeights>("set_boneWeights");
    c.Method<&Mesh::set_bindposes>("set_bindposes");
    c.Method<&Mesh::get_bounds>("get_bounds");
    c.Method<&Mesh::RecalculateBounds>("RecalculateBounds");
    c.Method<&Mesh::RecalculateNormals>("RecalculateNormals");
    c.Method<&Mesh::Optimize>("Optimize");
}

namespace OrvexEngine
{
// Goes with Equals, not with op_Equality: weights that differ within the tolerance compare equal
// there but can hash differently. The right shifts drop low bits, so a third bone index of 4 or 5
// contributes the same 1, and equal hashes do not prove equal values.
int32_t BoneWeight::GetHashCode() const
{
    return ShiftLeftHash(m_BoneIndex1, 2) ^ m_BoneIndex0 ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
           ShiftLeftHash(FloatBitsHash(m_Weight0), 5) ^ ShiftLeftHash(FloatBitsHash(m_Weight1), 4) ^
           (FloatBitsHash(m_Weight2) >> 4) ^ (FloatBitsHash(m_Weight3) >> 3);
}

bool BoneWeight::Equals(Ref<SR::Object> other) const
{
    // The class test must precede the unboxing, since the cast below reads the boxed bytes as a
    // BoneWeight without checking them.
    if (!other || &other->GetClass() != &BoneWeight::StaticClass())
        return false;
    const BoneWeight& b = *static_cast<const BoneWeight*>(SR::UnboxAddress(other.Get()));
    return m_BoneIndex0 == b.m_BoneIndex0 && m_BoneIndex1 == b.m_BoneIndex1 && m_BoneIndex2 == b.m_BoneIndex2 &&
           m_BoneIndex3 == b.m_BoneIndex3 && FloatEquals(m_Weight0, b.m_Weight0) &&
           FloatEquals(m_Weight1, b.m_Weight1) && FloatEquals(m_Weight2, b.m_Weight2) &&
           FloatEquals(m_Weight3, b.m_Weight3);
}

// Bone indices must match exactly; the tolerance covers the weights alone. It makes the relation
// non-transitive: 0.5 equals 0.500006 and that equals 0.500012, yet the first and last are
// 0.000012 apart and differ.
bool BoneWeight::op_Equality(BoneWeight lhs, BoneWeight rhs)
{
    return lhs.m_BoneIndex0 == rhs.m_BoneIndex0 && lhs.m_BoneIndex1 == rhs.m_BoneIndex1 &&
           lhs.m_BoneIndex2 == rhs.m_BoneIndex2 && lhs.m_BoneIndex3 == rhs.m_BoneIndex3 &&
           Vector4::op_Equality(Vector4(lhs.m_Weight0, lhs.m_Weight1, lhs.m_Weight2, lhs.m_Weight3),
                                Vector4(rhs.m_Weight0, rhs.m_Weight1, rhs.m_Weight2, rhs.m_Weight3));
}

namespace
{
// Arrays are handed over by casting their element pointer, so both sides need the same layout.
// These checks compare sizes only; a reordered field would still compile and mix up the data.
static_assert(sizeof(BoneWeight) == sizeof(BoneInfluence), "bone weights cross as the engine stores them");
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f), "bind poses cross as the engine stores them");
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Vector2) == sizeof(Vector2f));
static_assert(sizeof(Color) == sizeof(ColorRGBAf));

::Mesh& MeshSelf(const Mesh* self)
{
    // The const_cast lets the const getters share this lookup. It yields a reference, so callers
    // have no null case to handle.
    return *static_cast<::Mesh*>(GetNativeObjectOfClassOrThrow(const_cast<Mesh*>(self), ClassID(Mesh)));
}

// Vertex and index data of a mesh that was not kept readable are gone: the
// call is reported and does nothing.
::Mesh* Readable(const Mesh* self, const char* what)
{
    ::Mesh& mesh = MeshSelf(self);
    if (mesh.GetIsReadable())
        return &mesh;
    // The caller's text completes the sentence, so it has to start with a verb: "access uv"
    // becomes "Not allowed to access uv on mesh ...".
    ErrorStringObject(std::string("Not allowed to ") + what + " on mesh '" + mesh.GetName() + "'",
                      mesh.GetInstanceID());
    return nullptr;
}

// Null and empty arrays both become nullptr, and LengthOf gives 0 for both, so the native setters
// see a single "no data" case. The pointer refers to the array's own storage, and the cast is
// unchecked: E must match the layout of the elements.
template <class E>
const E* ElementsOf(SR::Array* array)
{
    return array != nullptr && array->GetLength() > 0 ? static_cast<const E*>(array->GetData()) : nullptr;
}
uint32_t LengthOf(SR::Array* array)
{
    return array != nullptr ? uint32_t(array->GetLength()) : 0;
}

void Mesh_Internal_Create(Mesh* mono)
{
    // Checked before anything is created, so a null argument leaves no native mesh without an
    // owner.
    ScriptingCheckNotNull(mono);
    ::Mesh* mesh =
        static_cast<::Mesh*>(::Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    // Ties the two halves together, which is what MeshSelf relies on later. The mesh is already
    // reset here, and it awakes only once the link exists.
    CreateScriptingWrapperLocked(mono, mesh);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
void Mesh_Clear(Mesh* self, bool keepVertexLayout)
{
    // No readability test here: a mesh that was not kept readable can still be cleared.
    MeshSelf(self).Clear(keepVertexLayout);
}
SR::ArrayRef<Vector3> Mesh_get_vertices(const Mesh* self)
{
    ::Mesh* mesh = Readable(self, "access vertices");
    const bool has = mesh != nullptr && (mesh->GetAvailableChannels() & kChannelMaskVertex) != 0;
    // The length follows the channel, not just the vertex count: 24 vertices without positions
    // give an empty array rather than 24 zeros.
    auto result = SR::ArrayRef<Vector3>::New(has ? mesh->GetVertexCount() : 0);
    // Element 0 exists only in a non-empty array, so its address may not be taken for a length of
    // 0.
    if (has && result.Length() > 0)
        mesh->ExtractVertexArray(reinterpret_cast<Vector3f*>(&result[0]));
    return result;
}
void Mesh_set_vertices(Mesh* self, SR::Array* vertices)
{
    if (::Mesh* mesh = Readable(self, "access vertices"))
        mesh->SetVertices(ElementsOf<Vector3f>(vertices), LengthOf(vertices));
}
SR::ArrayRef<Vector2> Mesh_get_uv(const Mesh* self)
{
    ::Mesh* mesh = Readable(self, "access uv");
    // The texture coordinate channel is given as an index and has to be shifted into a mask, while
    // kChannelMaskVertex above is used as a mask directly.
    const bool has = mesh != nullptr && (mesh->GetAvailableChannels() & (1u << kShaderChannelTexCoord0)) != 0;
    auto result = SR::ArrayRef<Vector2>::New(has ? mesh->GetVertexCount() : 0);
    if (has && result.Length() > 0)
        mesh->ExtractUvArray(0, reinterpret_cast<Vector2f*>(&result[0]));
    return result;
}
void Mesh_set_uv(Mesh* self, SR::Array* uv)
{
    if (::Mesh* mesh = Readable(self, "access uv"))
        mesh->SetUv(0, ElementsOf<Vector2f>(uv), LengthOf(uv));
}
void Mesh_set_colors(Mesh* self, SR::Array* colors)
{
    if (::Mesh* mesh = Readable(self, "access colors"))
        mesh->SetColors(ElementsOf<ColorRGBAf>(colors), LengthOf(colors));
}
void Mesh_set_triangles(Mesh* self, SR::Array* triangles)
{
    ::Mesh* mesh = Readable(self, "access triangles");
    if (mesh == nullptr)
        return;
    // Reduces the mesh to one sub-mesh, so that index 0 below addresses the whole triangle list;
    // earlier sub-meshes do not survive the assignment.
    mesh->SetSubMeshCount(1, false);
    // Three indices form a triangle, so 6 entries make two. The bounds are recomputed only if the
    // indices were accepted.
    if (mesh->SetIndices(ElementsOf<int32_t>(triangles), LengthOf(triangles), 0, kPrimitiveTriangles))
        mesh->RecalculateBounds();
}
void Mesh_set_boneWeights(Mesh* self, SR::Array* weights)
{
    // Skinning data, like the bind poses below, is set without the readability test that the
    // vertex setters apply.
    MeshSelf(self).SetBoneWeights(ElementsOf<BoneInfluence>(weights), LengthOf(weights));
}
void Mesh_set_bindposes(Mesh* self, SR::Array* poses)
{
    MeshSelf(self).SetBindposes(ElementsOf<Matrix4x4f>(poses), LengthOf(poses));
}
void Mesh_INTERNAL_get_bounds(const Mesh* self, Bounds* bounds)
{
    const AABB& box = MeshSelf(self).GetLocalAABB();
    // Copied component by component, as no size check above ties Bounds to AABB.
    bounds->m_Center = Vector3(box.m_Center.x, box.m_Center.y, box.m_Center.z);
    bounds->m_Extents = Vector3(box.m_Extent.x, box.m_Extent.y, box.m_Extent.z);
}
void Mesh_RecalculateBounds(Mesh* self)
{
    if (::Mesh* mesh = Readable(self, "call RecalculateBounds()"))
        mesh->RecalculateBounds();
}
void Mesh_RecalculateNormals(Mesh* self)
{
    if (::Mesh* mesh = Readable(self, "call RecalculateNormals()"))
        mesh->RecalculateNormals();
}
void Mesh_Optimize(Mesh* self)
{
    MeshSelf(self);
}

// The function suffix doubles as the script name: MESH_CALL(get_uv) registers Mesh_get_uv as
// "OrvexEngine.Mesh::get_uv". Renaming one of these functions therefore changes the name it is
// found by.
#define MESH_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Mesh::" #name, Mesh_##name)
MESH_CALL(Internal_Create);
MESH_CALL(Clear);
MESH_CALL(get_vertices);
MESH_CALL(set_vertices);
MESH_CALL(get_uv);
MESH_CALL(set_uv);
MESH_CALL(set_colors);
MESH_CALL(set_triangles);
MESH_CALL(set_boneWeights);
MESH_CALL(set_bindposes);
MESH_CALL(INTERNAL_get_bounds);
MESH_CALL(RecalculateBounds);
MESH_CALL(RecalculateNormals);
MESH_CALL(Optimize);
#undef MESH_CALL

// The slot takes its function type from the implementation, so a changed signature reaches the
// callers at compile time. The parameter list is plain text that the compiler cannot compare with
// it, and has to be updated by hand.
#define MESH_SLOT(slot, name, parameters)                                                                              \
    InternalCallSlot<decltype(&Mesh_##name)> slot("OrvexEngine.Mesh::" #name parameters)
// Internal_Create is static, so its mesh appears in the list. The instance calls below leave out
// the self argument that their functions take first.
MESH_SLOT(gMeshCreate, Internal_Create, "(OrvexEngine.Mesh)");
MESH_SLOT(gMeshClear, Clear, "(System.Boolean)");
MESH_SLOT(gMeshGetVertices, get_vertices, "()");
MESH_SLOT(gMeshSetVertices, set_vertices, "(OrvexEngine.Vector3[])");
MESH_SLOT(gGetUv, get_uv, "()");
MESH_SLOT(gSetUv, set_uv, "(OrvexEngine.Vector2[])");
MESH_SLOT(gSetColors, set_colors, "(OrvexEngine.Color[])");
MESH_SLOT(gSetTriangles, set_triangles, "(System.Int32[])");
MESH_SLOT(gSetBoneWeights, set_boneWeights, "(OrvexEngine.BoneWeight[])");
MESH_SLOT(gSetBindposes, set_bindposes, "(OrvexEngine.Matrix4x4[])");
MESH_SLOT(gMeshGetBounds, INTERNAL_get_bounds, "(OrvexEngine.Bounds&)");
MESH_SLOT(gRecalculateBounds, RecalculateBounds, "()");
MESH_SLOT(gRecalculateNormals, RecalculateNormals, "()");
MESH_SLOT(gOptimize, Optimize, "()");
#undef MESH_SLOT
} // namespace

void Mesh::Construct()
{
    Internal_Create(Ref<Mesh>(this));
}
Ref<Mesh> Mesh::New()
{
    Ref<Mesh> mesh = SR::New<Mesh>();
    // Has to run before the mesh is handed out, because it creates the native half that the other
    // methods look up.
    mesh->Construct();
    return mesh;
}
void Mesh::Internal_Create(Ref<Mesh> mono)
{
    gMeshCreate.Get()(mono.Get());
}
void Mesh::Clear(bool keepVertexLayout)
{
    gMeshClear.Get()(this, keepVertexLayout);
}
SR::ArrayRef<Vector3> Mesh::get_vertices() const
{
    return gMeshGetVertices.Get()(this);
}
void Mesh::set_vertices(SR::ArrayRef<Vector3> vertices)
{
    // The typed reference becomes a plain array pointer here; from this point only the element
    // type named in the implementation says how the data is read. A null array is dealt with there
    // as well.
    gMeshSetVertices.Get()(this, vertices.Get());
}
SR::ArrayRef<Vector2> Mesh::get_uv() const
{
    return gGetUv.Get()(this);
}
void Mesh::set_uv(SR::ArrayRef<Vector2> uv)
{
    gSetUv.Get()(this, uv.Get());
}
void Mesh::set_colors(SR::ArrayRef<Color> colors)
{
    gSetColors.Get()(this, colors.Get());
}
void Mesh::set_triangles(SR::ArrayRef<int32_t> triangles)
{
    gSetTriangles.Get()(this, triangles.Get());
}
void Mesh::set_boneWeights(SR::ArrayRef<BoneWeight> weights)
{
    gSetBoneWeights.Get()(this, weights.Get());
}
void Mesh::set_bindposes(SR::ArrayRef<Matrix4x4> poses)
{
    gSetBindposes.Get()(this, poses.Get());
}
Bounds Mesh::get_bounds() const
{
    // The internal call returns its result through a pointer, so the box is zeroed first and then
    // filled in place.
    Bounds bounds{};
    gMeshGetBounds.Get()(this, &bounds);
    return bounds;
}
void Mesh::RecalculateBounds()
{
    gRecalculateBounds.Get()(this);
}
void Mesh::RecalculateNormals()
{
    gRecalculateNormals.Get()(this);
}
void Mesh::Optimize()
{
    gOptimize.Get()(this);
}
} // namespace OrvexEngine
