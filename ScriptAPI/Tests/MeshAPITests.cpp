/*
 * Exercises the script-side Mesh against the native Mesh behind it: arrays go in through the
 * script setters and are read back through the getters or straight from native vertex, index and
 * skin data. The fixture records instance IDs of created objects and destroys the survivors after
 * each test. Failures take two forms, and the tests keep them apart: rejected data and locked
 * meshes are logged and captured with PreLogCapture, while null or destroyed meshes raise a script
 * exception. BoneWeight equality and hashing are checked on plain values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace MeshAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::BoneWeight;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptMesh = OrvexEngine::Mesh;

namespace MeshTesting
{
// What the game's HUD code does: a unit quad with texture coordinates and
// a tint, handed to the mesh filter of its own game object.
class QuadBuilder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QuadBuilder, OrvexEngine::MonoBehaviour)
public:
    // Needs a MeshFilter on the same game object, because the finished mesh is handed to that
    // filter at the end. The caller also gets the mesh back and is responsible for its clean-up.
    SR::Ref<ScriptMesh> Build(Color tint)
    {
        SR::Ref<ScriptMesh> mesh = ScriptMesh::New();
        auto vertices = SR::ArrayRef<Vector3>::New(4);
        auto uv = SR::ArrayRef<Vector2>::New(4);
        auto colors = SR::ArrayRef<Color>::New(4);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (size_t i = 0; i < 4; ++i)
        {
            // The unit corners are stretched to 4 by 2, so corner 2 at (1, 1) becomes (4, 2, 0),
            // while its uv stays (1, 1).
            vertices[i] = Vector3(corners[i][0] * 4, corners[i][1] * 2, 0);
            uv[i] = Vector2(corners[i][0], corners[i][1]);
            colors[i] = tint;
        }
        auto triangles = SR::ArrayRef<int32_t>::New(6);
        // Two triangles share the diagonal from corner 0 to corner 2.
        const int32_t indices[6] = {0, 1, 2, 2, 3, 0};
        for (size_t i = 0; i < 6; ++i)
            triangles[i] = indices[i];
        // Vertices go first: uv and colors must match their count, and triangle indices must lie
        // within it. Normals and bounds are computed last because they depend on this data.
        mesh->set_vertices(vertices);
        mesh->set_uv(uv);
        mesh->set_colors(colors);
        mesh->set_triangles(triangles);
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        mesh->Optimize();
        SR::As<OrvexEngine::MeshFilter>(GetComponent(OrvexEngine::ScriptTypeOf<OrvexEngine::MeshFilter>()))
            ->set_sharedMesh(mesh);
        return mesh;
    }
};
} // namespace MeshTesting

// The body registers no members, since the test calls Build directly from C++.
ORVEX_SCRIPT_CLASS(MeshTesting::QuadBuilder, "Assembly-CSharp.dll", "", "ScriptAPIQuadBuilder") {}

namespace
{
// Turns the outcome of a call into text such as "System.NullReferenceException: " followed by the
// message. A call that returns normally gives "no exception", and C++ exceptions of other types
// pass through.
std::string MeshAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

// An empty vector yields an array of length 0, not a null reference.
template <class E>
SR::ArrayRef<E> ArrayOf(const std::vector<E>& values)
{
    auto array = SR::ArrayRef<E>::New(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        array[i] = values[i];
    return array;
}

// Lays the points out in rows of 100, so index 250 becomes (50, 2, 1) and no two points coincide.
SR::ArrayRef<Vector3> Points(size_t count)
{
    std::vector<Vector3> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = Vector3(float(i % 100), float(i / 100), 1);
    return ArrayOf(points);
}

// Takes the four weights first, then the four bone indices in the same order. The weights are not
// normalised, so tests may pass sums other than 1.
BoneWeight Weight(float w0, float w1, float w2, float w3, int i0, int i1, int i2, int i3)
{
    BoneWeight b{};
    b.set_weight0(w0);
    b.set_weight1(w1);
    b.set_weight2(w2);
    b.set_weight3(w3);
    b.set_boneIndex0(i0);
    b.set_boneIndex1(i1);
    b.set_boneIndex2(i2);
    b.set_boneIndex3(i3);
    return b;
}

// Cleans up by instance ID instead of by pointer, because a test may destroy an object itself. An
// ID that no longer resolves is skipped, whereas a stored pointer would dangle.
class MeshAPITest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeModuleClassesForScriptAPI(); }
    void TearDown() override
    {
        for (int id : m_Objects)
            if (::Object* object = FindObjectByInstanceID(id))
            {
                // Game objects are cast first so that the overload for GameObject is chosen; other
                // objects, such as meshes, take the general one.
                if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                    DestroyObjectWithChecks(go);
                else
                    DestroyObjectWithChecks(object);
            }
    }

    // The name matters for tests that look for it in log messages.
    SR::Ref<ScriptMesh> NewMesh(const char* name = "Test")
    {
        SR::Ref<ScriptMesh> mesh = ScriptMesh::New();
        Native(mesh).SetName(name);
        m_Objects.push_back(mesh->GetInstanceID());
        return mesh;
    }
    // The static_cast does no type check of its own; it holds because a ScriptMesh wraps a native
    // Mesh.
    static ::Mesh& Native(const SR::Ref<ScriptMesh>& mesh)
    {
        return static_cast<::Mesh&>(mesh->GetNativeObjectChecked());
    }
    // Reads the native index data so that the check does not depend on a script getter.
    static std::vector<int32_t> Triangles(const SR::Ref<ScriptMesh>& mesh)
    {
        std::vector<int32_t> out;
        Native(mesh).GetTriangles(out);
        return out;
    }

    std::vector<int> m_Objects;
};
} // namespace

TEST_F(MeshAPITest, ABehaviourBuildsAQuadAndHandsItToTheRenderer)
{
    // The list of component names ends with nullptr. Filter and renderer have to be there before
    // Build runs, as it looks up the filter.
    GameObject& go = CreateGameObject("hud", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // The script class is set before the component is added and before GetInstance is asked for
    // the script object. It also makes the cast to QuadBuilder below valid.
    behaviour->SetScriptClass(&MeshTesting::QuadBuilder::StaticClass());
    go.AddComponentInternal(behaviour);
    auto* builder = static_cast<MeshTesting::QuadBuilder*>(behaviour->GetInstance());

    // Components above 1 are clamped, below 0 raised to 0; times 255, rounded.
    SR::Ref<ScriptMesh> mesh = builder->Build(Color(0.5f, 1.5f, -1.0f, 0.2f));
    ASSERT_TRUE(mesh);
    // Build creates this mesh without NewMesh, so its ID has to be recorded by hand.
    m_Objects.push_back(mesh->GetInstanceID());
    ::Mesh& native = Native(mesh);

    EXPECT_EQ(&native, go.QueryComponent<MeshFilter>()->GetSharedMesh().Resolve());
    EXPECT_EQ(&native, go.QueryComponent<MeshRenderer>()->GetSharedMesh().Resolve())
        << "the filter did not hand the mesh to its renderer";

    auto vertices = mesh->get_vertices();
    ASSERT_EQ(4u, vertices.Length());
    EXPECT_FLOAT_EQ(4.0f, vertices[2].x);
    EXPECT_FLOAT_EQ(2.0f, vertices[2].y);
    auto uv = mesh->get_uv();
    ASSERT_EQ(4u, uv.Length());
    EXPECT_FLOAT_EQ(1.0f, uv[3].x);
    EXPECT_FLOAT_EQ(0.0f, uv[3].y);

    // Colors are stored as bytes, so the tint (0.5, 1.5, -1, 0.2) reads back as 127.5 rounded to
    // 128, then 255, 0 and 51. Any vertex would do, as all four share the tint.
    const StrideIterator<ColorRGBA32> colors =
        native.GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    ASSERT_TRUE(colors.IsValid());
    EXPECT_EQ(128, colors[1].r);
    EXPECT_EQ(255, colors[1].g);
    EXPECT_EQ(0, colors[1].b);
    EXPECT_EQ(51, colors[1].a);

    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 3, 0}), Triangles(mesh));
    EXPECT_EQ(1u, native.GetSubMeshCount());
    const StrideIterator<Vector3f> normals = native.GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    ASSERT_TRUE(normals.IsValid()) << "RecalculateNormals added no normal channel";
    // The quad lies in the plane z = 0, so its normal runs along z. The absolute value leaves open
    // which side it faces.
    EXPECT_FLOAT_EQ(1.0f, std::abs(normals[0].z));

    // Corners from (0, 0, 0) to (4, 2, 0) give the centre (2, 1, 0) and half sizes (2, 1, 0).
    const OrvexEngine::Bounds bounds = mesh->get_bounds();
    EXPECT_FLOAT_EQ(2.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Center.y);
    EXPECT_FLOAT_EQ(2.0f, bounds.m_Extents.x);
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Extents.y);
    EXPECT_FLOAT_EQ(0.0f, bounds.m_Extents.z);

    // Null or empty removes the channel again.
    mesh->set_uv(nullptr);
    EXPECT_EQ(0u, mesh->get_uv().Length());
    // The uv case above passes null and this one a zero-length array, so both ways of removing a
    // channel are covered.
    mesh->set_colors(SR::ArrayRef<Color>::New(0));
    EXPECT_FALSE(native.GetVertexData().HasChannel(kShaderChannelColor));
}

TEST_F(MeshAPITest, SizeErrorsAreLoggedAndLeaveTheMeshAsItWas)
{
    const std::string outOfBounds =
        " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
    struct Case
    {
        const char* what;
        std::function<void(ScriptMesh&)> call;
        // Matched as a prefix, which lets the vertex limit message stop before the number.
        std::string message;
    } cases[] = {
        {"too many vertices", [](ScriptMesh& m) { m.set_vertices(Points(65536)); },
         "Mesh.vertices is too large. A mesh may not have more than "},
        {"fewer vertices than the triangles use", [](ScriptMesh& m) { m.set_vertices(Points(2)); },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array."},
        {"uv of another length", [](ScriptMesh& m) { m.set_uv(ArrayOf(std::vector<Vector2>(3))); },
         "Mesh.uv" + outOfBounds},
        {"colors of another length", [](ScriptMesh& m) { m.set_colors(ArrayOf(std::vector<Color>(5))); },
         "Mesh.colors" + outOfBounds},
        {"bone weights of another length",
         [](ScriptMesh& m) { m.set_boneWeights(ArrayOf(std::vector<BoneWeight>(2))); },
         "Mesh.boneWeights" + outOfBounds},
        {"triangles not a multiple of 3",
         [](ScriptMesh& m) {
             // Every index here is within the four vertices, so only the count of 4 can be
             // refused.
             m.set_triangles(ArrayOf<int32_t>({0, 1, 2, 3}));
         },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"triangles past the vertices",
         [](ScriptMesh& m) {
             // The count of 3 is fine, but four vertices allow indices 0 to 3 only.
             m.set_triangles(ArrayOf<int32_t>({0, 1, 4}));
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
    };
    for (const Case& c : cases)
    {
        // A fresh mesh for each row keeps one case from affecting the next. Its triangles use
        // index 3, which is why a vertex array of length 2 is too short.
        SR::Ref<ScriptMesh> mesh = NewMesh();
        mesh->set_vertices(Points(4));
        mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2, 0, 2, 3}));
        mesh->set_uv(ArrayOf(std::vector<Vector2>(4, Vector2(0.5f, 0.25f))));
        // Starts after the set-up, so the message looked for comes from the call under test.
        PreLogCapture log;
        c.call(*mesh);
        EXPECT_TRUE(log.ContainsPrefix(c.message)) << c.what;
        EXPECT_EQ(4u, mesh->get_vertices().Length()) << c.what;
        EXPECT_EQ(4u, mesh->get_uv().Length()) << c.what;
        EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3}), Triangles(mesh)) << c.what;
        // The set-up assigns no bone weights, so any skin found here would come from the refused
        // call.
        EXPECT_TRUE(Native(mesh).GetSkin().empty()) << c.what;
    }

    // 65535 vertices are still one mesh.
    SR::Ref<ScriptMesh> big = NewMesh();
    PreLogCapture log;
    // The largest accepted count, one below the 65536 refused in the table.
    big->set_vertices(Points(65535));
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(65535u, big->get_vertices().Length());
}

TEST_F(MeshAPITest, TrianglesReplaceEverySubMesh)
{
    SR::Ref<ScriptMesh> mesh = NewMesh();
    mesh->set_vertices(Points(4));
    ::Mesh& native = Native(mesh);
    // A second sub-mesh is needed to show that the script setter, which takes a single index list,
    // reduces the mesh to one.
    native.SetSubMeshCount(2, false);
    const int32_t second[3] = {1, 2, 3};
    ASSERT_TRUE(native.SetIndices(second, 3, 1, kPrimitiveTriangles));

    // Refused: sub-mesh 0 keeps what it had, the second is gone already.
    PreLogCapture log;
    mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2, 3}));
    EXPECT_EQ(1u, native.GetSubMeshCount());
    // The reversed order differs from the earlier data, so a match proves that this call wrote it.
    mesh->set_triangles(ArrayOf<int32_t>({3, 2, 1}));
    EXPECT_EQ(1u, native.GetSubMeshCount());
    EXPECT_EQ((std::vector<int32_t>{3, 2, 1}), Triangles(mesh));
}

TEST_F(MeshAPITest, ClearKeepsOrDropsTheVertexLayout)
{
    for (bool keep : {true, false})
    {
        SR::Ref<ScriptMesh> mesh = NewMesh();
        mesh->set_vertices(Points(3));
        mesh->set_uv(ArrayOf(std::vector<Vector2>(3)));
        mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2}));
        mesh->set_boneWeights(ArrayOf(std::vector<BoneWeight>(3)));
        // Calling Clear without an argument stands for keeping the layout, so the first pass also
        // pins the default.
        keep ? mesh->Clear() : mesh->Clear(false);
        EXPECT_EQ(0u, mesh->get_vertices().Length()) << keep;
        EXPECT_TRUE(Triangles(mesh).empty()) << keep;
        EXPECT_TRUE(Native(mesh).GetSkin().empty()) << keep;
        // With the layout kept, the texture coordinate channel still exists although the mesh has
        // no vertices. Otherwise the channel goes too.
        EXPECT_EQ(keep, Native(mesh).GetVertexData().HasChannel(kShaderChannelTexCoord0)) << keep;
    }
}

TEST_F(MeshAPITest, AMeshThatIsNotReadableRefusesItsVertexAndIndexData)
{
    SR::Ref<ScriptMesh> mesh = NewMesh("Locked");
    mesh->set_vertices(Points(3));
    mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2}));
    // Locked only after the data is in place, since the setters would refuse it from here on.
    Native(mesh).SetIsReadable(false);
    struct Case
    {
        // Refused getters return an empty array and log, so a script can take the length without a
        // null check.
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { EXPECT_EQ(0u, mesh->get_vertices().Length()); }, "Not allowed to access vertices on mesh 'Locked'"},
        {[&] { mesh->set_vertices(Points(5)); }, "Not allowed to access vertices on mesh 'Locked'"},
        {[&] { EXPECT_EQ(0u, mesh->get_uv().Length()); }, "Not allowed to access uv on mesh 'Locked'"},
        {[&] { mesh->set_uv(ArrayOf(std::vector<Vector2>(3))); }, "Not allowed to access uv on mesh 'Locked'"},
        {[&] { mesh->set_colors(ArrayOf(std::vector<Color>(3))); }, "Not allowed to access colors on mesh 'Locked'"},
        {[&] {
             mesh->set_triangles(ArrayOf<int32_t>({2, 1, 0}));
         },
         "Not allowed to access triangles on mesh 'Locked'"},
        {[&] { mesh->RecalculateBounds(); }, "Not allowed to call RecalculateBounds() on mesh 'Locked'"},
        {[&] { mesh->RecalculateNormals(); }, "Not allowed to call RecalculateNormals() on mesh 'Locked'"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row, so that a message from an earlier call cannot satisfy this
        // one.
        PreLogCapture log;
        c.call();
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    // Unlocked again to look at what the refused writes left behind: 3 vertices and not 5, the old
    // winding, and no color or normal channel.
    Native(mesh).SetIsReadable(true);
    EXPECT_EQ(3u, mesh->get_vertices().Length());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), Triangles(mesh));
    EXPECT_FALSE(Native(mesh).GetVertexData().HasChannel(kShaderChannelColor));
    EXPECT_FALSE(Native(mesh).GetVertexData().HasChannel(kShaderChannelNormal));

    // Skin data and bounds are not vertex data: no check.
    Native(mesh).SetIsReadable(false);
    PreLogCapture log;
    mesh->set_boneWeights(ArrayOf(std::vector<BoneWeight>(3, Weight(1, 0, 0, 0, 2, 0, 0, 0))));
    auto poses = SR::ArrayRef<OrvexEngine::Matrix4x4>::New(2);
    // A single value off the diagonal shows up a transposed copy: row 0, column 3 must still be
    // row 0, column 3 in the native matrix.
    poses[1].m03 = 7.0f;
    mesh->set_bindposes(poses);
    // The result is not needed; the call only has to stay out of the log.
    mesh->get_bounds();
    EXPECT_EQ(0u, log.Count());
    ASSERT_EQ(3u, Native(mesh).GetSkin().size());
    EXPECT_EQ(2, Native(mesh).GetSkin()[1].boneIndex[0]);
    ASSERT_EQ(2u, Native(mesh).GetBindposes().size());
    EXPECT_FLOAT_EQ(7.0f, Native(mesh).GetBindposes()[1].Get(0, 3));
}

TEST_F(MeshAPITest, NullAndDestroyedMeshesRaiseNullReference)
{
    SR::Ref<ScriptMesh> mesh = NewMesh();
    // Destroys the native mesh while the script reference stays non-null, which is how scripts
    // usually meet a dead object.
    OrvexEngine::Object::DestroyImmediate(mesh);
    // The exception carries an empty message, so the expected text ends right after the separator.
    const std::string nullReference = "System.NullReferenceException: ";
    EXPECT_EQ(nullReference, MeshAPITestsScriptExceptionOf([&] { mesh->get_vertices(); }));
    EXPECT_EQ(nullReference, MeshAPITestsScriptExceptionOf([&] { mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2})); }));
    EXPECT_EQ(nullReference, MeshAPITestsScriptExceptionOf([&] { mesh->get_bounds(); }));
    EXPECT_EQ(nullReference, MeshAPITestsScriptExceptionOf([&] { mesh->Clear(); }));
    // A null argument is told apart from a destroyed mesh by its message, "(null)".
    EXPECT_EQ(nullReference + "(null)", MeshAPITestsScriptExceptionOf([] { ScriptMesh::Internal_Create(nullptr); }));
}

TEST_F(MeshAPITest, BoneWeightsCompareExactlyOrWithinTolerance)
{
    const BoneWeight base = Weight(0.5f, 0.25f, 0.25f, 0.0f, 1, 2, 3, 4);
    struct Case
    {
        const char* what;
        BoneWeight other;
        // The operator tolerates small differences in the weights and Equals does not: 0.250001
        // against 0.25 is equal for the first and unequal for the second. A different bone index
        // makes both fail.
        bool equalOperator;
        bool equalsMethod;
    } cases[] = {
        {"the same", base, true, true},
        {"-0 for 0 in a weight", Weight(0.5f, 0.25f, 0.25f, -0.0f, 1, 2, 3, 4), true, true},
        {"a weight 1e-6 off", Weight(0.5f, 0.25f, 0.250001f, 0.0f, 1, 2, 3, 4), true, false},
        {"a weight 0.01 off", Weight(0.5f, 0.25f, 0.26f, 0.0f, 1, 2, 3, 4), false, false},
        {"another bone", Weight(0.5f, 0.25f, 0.25f, 0.0f, 1, 2, 3, 5), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equalOperator, BoneWeight::op_Equality(base, c.other)) << c.what;
        EXPECT_EQ(!c.equalOperator, BoneWeight::op_Inequality(base, c.other)) << c.what;
        EXPECT_EQ(c.equalsMethod, base.Equals(SR::Box(c.other))) << c.what;
    }
    // Equals also checks the boxed type: a Vector4 holding the same four weights is not a
    // BoneWeight.
    EXPECT_FALSE(base.Equals(SR::Box(OrvexEngine::Vector4(0.5f, 0.25f, 0.25f, 0.0f))));
    EXPECT_FALSE(base.Equals(nullptr));

    // Index 1 times 4, index 0 as it is, weight 0's bits shifted left by 5.
    EXPECT_EQ(2 * 4 ^ 1, Weight(0, 0, 0, 0, 1, 2, 0, 0).GetHashCode());
    // The bits of 1.0f are 0x3F800000; shifted left by 5 and cut to 32 bits they become
    // 0xF0000000. Index 2 is shifted right by 2 with its sign kept, so -8 contributes -2.
    EXPECT_EQ(int32_t(0xF0000000u) ^ (-8 >> 2), Weight(1.0f, 0, 0, 0, 0, 0, -8, 0).GetHashCode());
}
} // namespace MeshAPITestsCpp
