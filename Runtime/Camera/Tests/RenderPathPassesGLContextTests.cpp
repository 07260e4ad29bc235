// Which passes a rendering path draws: the vertex-lit path's passes by each
// object's lightmap state, and passes that require an option the quality
// level may not offer.

#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/MeshFilter.h"

#include <cmath>

namespace
{
using namespace CameraTests;

// Lit by the fixed-function lights without a lightmap; flat green with one.
const char* kVertexLitShader = "Shader \"Test/VertexLit\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }"
                               " SubShader {"
                               " Pass { Tags { \"LightMode\"=\"Vertex\" } ZWrite Off Cull Off"
                               " Material { Diffuse [_Color] } Lighting On }"
                               " Pass { Tags { \"LightMode\"=\"VertexLM\" } ZWrite Off Cull Off Color (0,1,0,1) } } }";
// Only a forward pass: nothing for the vertex-lit path.
const char* kForwardOnlyShader = "Shader \"Test/ForwardOnly\" { SubShader {"
                                 " Pass { Tags { \"LightMode\"=\"ForwardBase\" } ZWrite Off Cull Off"
                                 " Color (1,0,0,1) } } }";
// A base pass for any quality level and a second one only with soft vegetation.
const char* kSoftVegetationShader =
    "Shader \"Test/SoftVegetation\" { SubShader {"
    " Pass { Tags { \"LightMode\"=\"ForwardBase\" } ZWrite Off Cull Off Color (0,0,1,1) }"
    " Pass { Tags { \"LightMode\"=\"ForwardBase\" \"RequireOptions\"=\"SoftVegetation\" }"
    " ZWrite Off Cull Off Blend One One Color (1,0,0,1) } } }";

bool gSoftVegetation = false;
bool SoftVegetationForTest()
{
    return gSoftVegetation;
}

class GLES2RenderPathPasses : public GLES2CameraTest
{
protected:
    void TearDown() override
    {
        SetGameManager(kLightmapSettings, nullptr);
        SetSoftVegetationSource(nullptr);
        GLES2CameraTest::TearDown();
    }

    // The test quad with normals towards the camera, for lighting.
    Mesh& LitQuadMesh()
    {
        Mesh* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Track(*mesh);
        const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        mesh->SetVertices(positions, 4);
        const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        return *mesh;
    }

    // count lightmap sets, the first with a white lightmap, the rest without.
    void InstallLightmapSets(size_t count)
    {
        LightmapSettings* lightmaps = static_cast<LightmapSettings*>(
            Object::CreateObjectOfClass(ClassID(LightmapSettings), 0, kMemBaseObject, kCreateObjectDefault));
        Track(*lightmaps);
        LightmapSettings::LightmapArray sets(count);
        sets[0].m_Lightmap = &NewFlatTexture(ColorRGBAf(1, 1, 1, 1));
        lightmaps->SetLightmaps(sets);
        SetGameManager(kLightmapSettings, lightmaps);
    }

    Camera& NewBlackCamera(int renderingPath)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
        camera.SetRenderingPath(renderingPath);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }
};

// Rendering path 0: three walls side by side lit head on by a white
// directional light. Lightmap set 0 has a lightmap, set 1 none: an index
// that names a set without one is not lightmapped.
TEST_F(GLES2RenderPathPasses, VertexLitPathDrawsVertexPassesByLightmapState)
{
    InstallLightmapSets(2);

    NewBlackCamera(kRenderPathVertex);
    Shader& vertexLit = NewShader(kVertexLitShader);
    Orvex::Material& grey = NewMaterial(vertexLit, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    MeshRenderer& baked = NewFlatQuad(Vector3f(-40, 0, 0), 40, grey, "baked");
    MeshRenderer& unbaked = NewFlatQuad(Vector3f(0, 0, 0), 40, grey, "unbaked");
    NewFlatQuad(Vector3f(40, 0, 0), 40, NewMaterial(NewShader(kForwardOnlyShader), ColorRGBAf(1, 1, 1, 1)),
                "forward only");
    baked.SetLightmapIndex(0);
    unbaked.SetLightmapIndex(1);
    unbaked.GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&LitQuadMesh()));
    Light& light = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f, 10.0f);
    Renderer::UpdateQueuedRenderers();

    // The light gives twice its intensity head on: 0.5 x 2 x 0.5 of the grey
    // diffuse; no ambient is set.
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{128, 128, 128}), ReadPixel(64, 64), "the wall without a lightmap, lit by its vertex pass");
    EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(24, 64), "a lightmapped wall draws its lightmap pass");
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(104, 64), "a forward-only shader draws nothing");

    light.SetEnabled(false);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(64, 64), "the same wall without the light");
}

// The forward path without lights, a shader with vertex-lit passes only:
// neighbouring walls of one material take their passes by their own lightmap
// state, lightmapped and not in turn.
TEST_F(GLES2RenderPathPasses, UnlitForwardWallsOfOneMaterialTakePassesByTheirLightmapState)
{
    const char* vertexLitOnly =
        "Shader \"Test/VertexLitOnly\" { SubShader {"
        " Pass { Tags { \"LightMode\"=\"Vertex\" } ZWrite Off Cull Off Color (1,0,0,1) }"
        " Pass { Tags { \"LightMode\"=\"VertexLM\" } ZWrite Off Cull Off Color (0,1,0,1) }"
        " Pass { Tags { \"LightMode\"=\"VertexLMRGBM\" } ZWrite Off Cull Off Color (0,1,0,1) } } }";
    InstallLightmapSets(1);

    NewBlackCamera(kRenderPathForward);
    Orvex::Material& material = NewMaterial(NewShader(vertexLitOnly), ColorRGBAf(1, 1, 1, 1));
    const bool lightmapped[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
    {
        MeshRenderer& wall = NewFlatQuad(Vector3f(-48.0f + 32.0f * float(i), 0, 0), 30, material, "wall");
        wall.SetLightmapIndex(lightmapped[i] ? 0 : 255);
    }
    Renderer::UpdateQueuedRenderers();
    GetRenderManager().RenderCameras();
    for (int i = 0; i < 4; ++i)
        EXPECT_RGB_NEAR((lightmapped[i] ? RGB{0, 255, 0} : RGB{255, 0, 0}), ReadPixel(16 + 32 * i, 64),
                        (lightmapped[i] ? "a lightmapped wall" : "a wall without a lightmap"));
}

// The forward path draws a pass that requires soft vegetation only while the
// quality level has it on.
TEST_F(GLES2RenderPathPasses, SoftVegetationPassesDrawOnlyWhileTheQualityLevelHasIt)
{
    SetSoftVegetationSource(&SoftVegetationForTest);
    NewBlackCamera(kRenderPathForward);
    NewFlatQuad(Vector3f(0, 0, 0), 128, NewMaterial(NewShader(kSoftVegetationShader), ColorRGBAf(1, 1, 1, 1)), "plant");
    Renderer::UpdateQueuedRenderers();
    for (bool soft : {false, true})
    {
        gSoftVegetation = soft;
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR((RGB{soft ? 255 : 0, 0, 255}), ReadPixel(64, 64),
                        (soft ? "soft vegetation on" : "soft vegetation off"));
    }
}
} // namespace
