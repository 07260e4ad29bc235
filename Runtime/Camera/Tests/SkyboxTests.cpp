/*
 * Checks which device calls and matrices RenderSkybox produces, without reading pixels. A
 * recording device is installed for each test; the tests clear its records, draw a sky, and then
 * compare call counts, call arguments or matrices. Materials are generated with a chosen number of
 * passes, since that number decides how the cube is drawn. The last test goes through
 * Camera::RenderSkybox instead, where the clear flags and the material lookup decide whether
 * anything is drawn.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <string>

namespace SkyboxTests
{
using CameraTests::CameraTest;

// Also keeps every world and projection matrix it is given.
class MatrixRecordingDevice : public RecordingGfxDevice
{
public:
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        // Stored before forwarding, so the list keeps the history while the base class still
        // records the call and can report the current matrix.
        worlds.push_back(matrix);
        RecordingGfxDevice::SetWorldMatrix(matrix);
    }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        projections.push_back(matrix);
        RecordingGfxDevice::SetProjectionMatrix(matrix);
    }
    std::vector<Matrix4x4f> worlds;
    std::vector<Matrix4x4f> projections;
};

// What LevelSkybox returns; null stands for a level without a sky material.
Orvex::Material* gLevelSkybox = nullptr;

Orvex::Material* LevelSkybox()
{
    return gLevelSkybox;
}

// The pass count is part of the shader name, so different counts give different names: 2 gives
// "Test/Sky2" with two identical white passes.
std::string FlatShader(int passes)
{
    std::string text = "Shader \"Test/Sky" + std::to_string(passes) + "\" { SubShader {";
    for (int i = 0; i < passes; ++i)
        text += " Pass { ZWrite Off Cull Off Color (1,1,1,1) }";
    return text + " } }";
}

// The arguments of a recorded call: "ImmediateVertex(1, 2, 3)" -> "(1, 2, 3)".
std::string Arguments(const std::string& call)
{
    // Keeps the opening bracket; the call text must contain one, because substr throws when find
    // returns npos.
    return call.substr(call.find('('));
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Compares all 16 elements exactly, without a tolerance: a restored matrix must hold the same
    // values, not merely close ones.
    return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr());
}

class SkyboxTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Saved before any test installs its own lookup, and put back in TearDown.
        m_SavedLookup = GetSkyboxMaterialLookup();
        Tintforge::Initialize();
        m_Device = new MatrixRecordingDevice();
        // The fixture keeps the raw pointer only to inspect the records; it does not delete the
        // device itself.
        UseDevice(m_Device);
    }
    void TearDown() override
    {
        SetSkyboxMaterialLookup(m_SavedLookup);
        gLevelSkybox = nullptr;
        CameraTest::TearDown();
    }
    SkyboxMaterialLookup m_SavedLookup = nullptr;

    Orvex::Material& NewSkyMaterial(int passes)
    {
        Orvex::Material& material = NewShaderMaterial(FlatShader(passes).c_str());
        // Guards the tests' premise: if the shader text were parsed into another number of passes,
        // the draw counts below would mean nothing.
        EXPECT_EQ(material.GetPassCount(), passes);
        return material;
    }

    MatrixRecordingDevice* m_Device = nullptr;
};

// Six passes are the special case with one chunk per face. Other counts draw the full cube once
// per pass in immediate mode: 2 passes give 2 ImmediateBegin calls and 2 * 24 = 48 vertices, and
// no chunk.
TEST_F(SkyboxTest, SixPassesDrawOneFacePerPassOtherwiseTheWholeCubePerPass)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    struct
    {
        int passes;
        int chunks;
        int immediateCubes;
    } const cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {6, 6, 0}};
    for (const auto& c : cases)
    {
        Orvex::Material& material = NewSkyMaterial(c.passes);
        // Drops the calls of the previous case and of creating the material, so the counts belong
        // to this sky alone.
        m_Device->ClearCalls();
        RenderSkybox(&material, camera);
        EXPECT_EQ(m_Device->CountCalls("DrawChunk"), c.chunks) << c.passes << " passes";
        EXPECT_EQ(m_Device->CountCalls("ImmediateBegin"), c.immediateCubes) << c.passes << " passes";
        EXPECT_EQ(m_Device->CountCalls("ImmediateVertex"), 24 * c.immediateCubes) << c.passes << " passes";
        for (const std::string& chunk : m_Device->GetCallsNamed("GetChunk"))
            EXPECT_EQ(Arguments(chunk), "(9, 4, 0, 2)") << "position and uv, 4 vertices, no indices, quads";
    }
}

TEST_F(SkyboxTest, TheImmediateCubeGivesEachCornerAsItsOwnDirection)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    Orvex::Material& material = NewSkyMaterial(1);
    m_Device->ClearCalls();
    RenderSkybox(&material, camera);
    const std::vector<std::string> coords = m_Device->GetCallsNamed("ImmediateTexCoordAll");
    const std::vector<std::string> vertices = m_Device->GetCallsNamed("ImmediateVertex");
    // The sizes are asserted, not just expected, because the loop below indexes both lists up to
    // 23.
    ASSERT_EQ(coords.size(), 24u);
    ASSERT_EQ(vertices.size(), 24u);
    for (size_t i = 0; i < 24; ++i)
    {
        // Six faces of four corners in drawing order: vertex 13 is corner 1 of face 3.
        const SkyboxVertex& v = kSkyboxFaceVertices[i / 4][i % 4];
        // Converted to int first, because to_string on a float would give "1.000000" where the
        // recorded call has "1".
        const std::string expected =
            "(" + std::to_string(int(v.x)) + ", " + std::to_string(int(v.y)) + ", " + std::to_string(int(v.z)) + ")";
        EXPECT_EQ(Arguments(vertices[i]), expected) << "vertex " << i;
        // The same text is expected for position and texture coordinate: on a cube round the
        // origin, a corner's position is also the direction to it.
        EXPECT_EQ(Arguments(coords[i]), expected) << "vertex " << i;
    }
}

// Sets recognisable matrices on the device, draws the sky, and checks both the matrices used for
// the cube and that the old ones are back afterwards.
TEST_F(SkyboxTest, TheCubeFollowsTheCameraBeyondTheFarPlaneWhichMovesToInfinity)
{
    Orvex::Material& material = NewSkyMaterial(2);
    for (bool orthographic : {false, true})
    {
        // A size of 0 gives the perspective camera, 5 the orthographic one.
        Camera& camera = NewCamera(Vector3f(1, 2, 3), orthographic ? 5.0f : 0.0f);
        camera.SetNear(0.5f);
        camera.SetFar(100.0f);
        Matrix4x4f world, view, projection;
        // These three matrices are unrelated to the camera, so finding them again after the draw
        // shows a real restore and not values that the camera would have set anyway.
        world.SetTranslate(Vector3f(7, 7, 7));
        view.SetScale(Vector3f(2, 2, 2));
        projection.SetOrtho(-1, 1, -1, 1, 1, 2);
        m_Device->SetViewMatrix(view);
        m_Device->SetWorldMatrix(world);
        m_Device->SetProjectionMatrix(projection);
        // Forgets the matrices set just above, so that index 0 is the first one RenderSkybox sets.
        m_Device->worlds.clear();
        m_Device->projections.clear();

        RenderSkybox(&material, camera);
        // Two of each are expected even with two passes: one set for the cube and one putting the
        // old matrix back, so the passes share the setup.
        ASSERT_EQ(m_Device->worlds.size(), 2u);
        ASSERT_EQ(m_Device->projections.size(), 2u);
        const Matrix4x4f& cube = m_Device->worlds[0];
        // Ten times the far distance of 100, with the camera's position as the translation.
        EXPECT_EQ(cube.Get(0, 0), 1000.0f);
        EXPECT_EQ(cube.Get(1, 1), 1000.0f);
        EXPECT_EQ(cube.Get(2, 2), 1000.0f);
        EXPECT_EQ(cube.GetPosition(), Vector3f(1, 2, 3));

        const Matrix4x4f& sky = m_Device->projections[0];
        // The sky uses a hundredth of the camera's near distance: 0.5 becomes 0.005.
        const float n = 0.5f * 0.01f;
        EXPECT_FLOAT_EQ(sky.Get(2, 2), -0.999999f);
        EXPECT_FLOAT_EQ(sky.Get(2, 3), -1.999999f * n);
        EXPECT_EQ(sky.Get(3, 2), -1.0f);
        if (orthographic)
        {
            EXPECT_EQ(sky.Get(0, 0), 1.0f) << "an orthographic camera starts from the identity";
            EXPECT_EQ(sky.Get(3, 3), 1.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(sky.Get(0, 0), camera.GetProjectionMatrix().Get(0, 0));
            EXPECT_FLOAT_EQ(sky.Get(1, 1), camera.GetProjectionMatrix().Get(1, 1));
            EXPECT_EQ(sky.Get(3, 3), 0.0f);
        }
        // A point of the cube straight ahead, at 1000 units, lies inside the
        // depth range although the camera's far plane is at 100.
        const float z = -1000.0f;
        // Only the z and w rows matter on the view axis. Here clipZ is 999.999 - 0.01 = 999.989;
        // clipW is 1000 for perspective and 1001 for orthographic, which gives about 0.99999 and
        // 0.99899, both just below the limit of 1.
        const float clipZ = sky.Get(2, 2) * z + sky.Get(2, 3);
        const float clipW = sky.Get(3, 2) * z + sky.Get(3, 3);
        EXPECT_LT(clipZ / clipW, 1.0f) << (orthographic ? "orthographic" : "perspective");
        EXPECT_GT(clipZ / clipW, -1.0f) << (orthographic ? "orthographic" : "perspective");

        EXPECT_TRUE(SameMatrix(m_Device->GetWorldMatrix(), world)) << "restored";
        EXPECT_TRUE(SameMatrix(m_Device->GetViewMatrix(), view)) << "restored";
        EXPECT_TRUE(SameMatrix(m_Device->GetProjectionMatrix(), projection)) << "restored";
    }
}

// A cube is drawn only when three things hold together: the flags ask for a skybox, a lookup is
// installed, and it returns a material. Each other case breaks one of them.
TEST_F(SkyboxTest, OnlyACameraClearingToTheSkyboxDrawsTheLevelsMaterial)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    gLevelSkybox = &NewSkyMaterial(1);
    struct
    {
        int clearFlags;
        bool lookupInstalled;
        bool material;
        int cubes;
    } const cases[] = {
        {kCameraClearSkybox, true, true, 1},  {kCameraClearSolidColor, true, true, 0},
        {kCameraClearDepth, true, true, 0},   {kCameraClearNothing, true, true, 0},
        {kCameraClearSkybox, false, true, 0}, {kCameraClearSkybox, true, false, 0},
    };
    // Kept aside because the loop overwrites gLevelSkybox, with null in the last case.
    Orvex::Material* sky = gLevelSkybox;
    for (const auto& c : cases)
    {
        camera.SetClearFlags(c.clearFlags);
        SetSkyboxMaterialLookup(c.lookupInstalled ? &LevelSkybox : nullptr);
        gLevelSkybox = c.material ? sky : nullptr;
        m_Device->ClearCalls();
        camera.RenderSkybox();
        EXPECT_EQ(m_Device->CountCalls("ImmediateBegin"), c.cubes)
            << "clear flags " << c.clearFlags << (c.lookupInstalled ? "" : ", no lookup")
            << (c.material ? "" : ", no material");
    }
}
} // namespace SkyboxTests
