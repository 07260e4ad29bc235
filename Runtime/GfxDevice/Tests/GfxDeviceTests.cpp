#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderStateApply.h"
#include "Runtime/GfxDevice/Tests/FakePropertySheet.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <set>
#include <thread>

using ::testing::ElementsAre;

using GfxDeviceBase = RecordingDeviceTest;

TEST_F(GfxDeviceBase, WorldMatrixTypeSplitsIntoNormalizationAndBackface)
{
    struct Case
    {
        int type;
        const char* call;
    } cases[] = {
        {0, "SetNormalizationBackface(0, false)"}, {1, "SetNormalizationBackface(1, false)"},
        {2, "SetNormalizationBackface(2, false)"}, {4, "SetNormalizationBackface(0, true)"},
        {5, "SetNormalizationBackface(1, true)"},  {6, "SetNormalizationBackface(2, true)"},
        {8, "SetNormalizationBackface(0, false)"}, {14, "SetNormalizationBackface(2, true)"},
    };
    for (const Case& c : cases)
    {
        device.ClearCalls();
        device.SetWorldMatrixAndType(Matrix4x4f::Identity(), TransformType(c.type));
        ASSERT_EQ(2u, device.GetCalls().size());
        EXPECT_EQ(0u, device.GetCalls()[0].rfind("SetWorldMatrix(", 0));
        EXPECT_EQ(c.call, device.GetCalls()[1]) << "type " << c.type;
    }
}

TEST_F(GfxDeviceBase, StateObjectsAreSharedByTheWholeDescriptor)
{
    GfxBlendState alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    GfxBlendState sameAgain = alpha;
    GfxBlendState flagged = alpha;
    flagged.extraFlag = 1;
    EXPECT_EQ(device.CreateBlendState(alpha), device.CreateBlendState(sameAgain));
    EXPECT_NE(device.CreateBlendState(alpha), device.CreateBlendState(flagged)) << "the extra flag is part of the key";
    EXPECT_EQ(kBlendSrcAlpha, device.CreateBlendState(alpha)->sourceState.srcBlend);

    GfxDepthState depth;
    GfxDepthState noWrite;
    noWrite.depthWrite = 0;
    EXPECT_EQ(device.CreateDepthState(depth), device.CreateDepthState(GfxDepthState()));
    EXPECT_NE(device.CreateDepthState(depth), device.CreateDepthState(noWrite));

    GfxStencilState stencil;
    GfxStencilState back = stencil;
    back.stencilFailOpBack = kStencilOpZero;
    EXPECT_NE(device.CreateStencilState(stencil), device.CreateStencilState(back));

    GfxRasterState raster;
    GfxRasterState biased;
    biased.depthBias = 1.0f;
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(GfxRasterState()));
    EXPECT_NE(device.CreateRasterState(raster), device.CreateRasterState(biased));
}

TEST_F(GfxDeviceBase, TextureIdsAreUniqueAcrossThreadsAndStartAtOne)
{
    EXPECT_EQ(1u, device.CreateTextureID());
    std::vector<TextureID> first(2000), second(2000);
    std::thread a(
        [&]
        {
            for (TextureID& id : first)
                id = device.CreateTextureID();
        });
    std::thread b(
        [&]
        {
            for (TextureID& id : second)
                id = device.CreateTextureID();
        });
    a.join();
    b.join();
    std::set<TextureID> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    EXPECT_EQ(4000u, all.size()) << "two threads got the same texture id";
    EXPECT_EQ(1, device.CreateResourceID());
}

TEST_F(GfxDeviceBase, NativeTextureNamesComeFromTheRegisteredMap)
{
    EXPECT_EQ(0u, device.GetNativeTextureName(42)) << "an id never registered";
    device.RegisterNativeTexture(42, 7);
    device.RegisterNativeTexture(42, 9);
    EXPECT_EQ(9u, device.GetNativeTextureName(42)) << "registering again replaces";
    EXPECT_EQ(1u, TextureIdMap::GetMap().count(42));
}

TEST_F(GfxDeviceBase, RenderTextureSizesUpToTheLargestRenderbuffer)
{
    GetGraphicsCaps().maxRenderTextureSize = 2048;
    EXPECT_TRUE(device.SupportsRenderTextureSize(2048, 2048));
    EXPECT_FALSE(device.SupportsRenderTextureSize(2049, 16));
    EXPECT_FALSE(device.SupportsRenderTextureSize(16, 2049));
}

TEST_F(GfxDeviceBase, InvertingTheProjectionFlipsTheBuiltInsOnlyWhenItChanges)
{
    Matrix4x4f projection;
    projection.SetOrtho(0, 1, 0, 1, -1, 100);
    device.GetBuiltinParamValues().SetMatrixParam(kShaderMatProj, projection);
    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    const Matrix4x4f& flipped = device.GetBuiltinParamValues().GetMatrixParam(kShaderMatProj);
    EXPECT_EQ(-projection[5], flipped[5]);
    EXPECT_EQ(-projection[13], flipped[13]);
    EXPECT_EQ(-1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(projection[5], device.GetBuiltinParamValues().GetMatrixParam(kShaderMatProj)[5]);
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x);
}

TEST_F(GfxDeviceBase, ADeviceThatDoesNotRecordSaysSoAndAppliesNothing)
{
    PreLogCapture log;
    GfxVectorSource color;
    device.RecordSetColor(color, nullptr);
    device.RecordSetBlendState(nullptr, GfxFloatSource(), nullptr);
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.Contains("GfxDevice does not support recording"));
    EXPECT_TRUE(device.GetCallsNamed("SetColor").empty());
}

TEST_F(GfxDeviceBase, ThreadableDevicesRefuseMainThreadProgramBinding)
{
    PreLogCapture log;
    GpuProgram* programs[kShaderTypeCount] = {};
    device.SetShadersMainThread(programs, nullptr);
    EXPECT_TRUE(log.Contains("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
}

TEST_F(GfxDeviceBase, ApplyFunctionsResolveSourcesAndSetTheDevice)
{
    GfxVectorSource color;
    color.components[0].value = 0.25f;
    color.components[3].value = 1.0f;
    ApplyColorOrRecord(device, color, nullptr);
    GfxFloatSource start{5.0f, -1}, end{50.0f, -1}, density{0.5f, -1};
    ApplyFogOrRecord(device, kFogLinear, start, end, density, color, nullptr);
    EXPECT_THAT(device.GetCalls(),
                ElementsAre("SetColor((0.25, 0, 0, 1))", "EnableFog(1, (0.25, 0, 0, 1), 5, 50, 0.5)"));
    EXPECT_EQ(kFogLinear, device.GetFogParams().mode);
    EXPECT_EQ(50.0f, device.GetFogParams().end);
}

// A vector source takes each component from its property when it names one
// and a sheet is there, else its own value; a whole property wins over both.
TEST(VectorSources, EachNamedComponentIsReadFromTheSheetTheOthersAreTheirOwnValue)
{
    FakePropertySheet sheet;
    sheet.floats[7] = {9.5f, kPropertySourceSheet};
    sheet.vectors[8] = {Vector4f(4, 3, 2, 1), kPropertySourceSheet};
    struct Case
    {
        int namedComponent; // -1: none
        int wholeID;
        bool withSheet;
        Vector4f expected;
    };
    const Case cases[] = {
        {-1, -1, true, Vector4f(0.5f, 1.5f, 2.5f, 3.5f)},
        {0, -1, true, Vector4f(9.5f, 1.5f, 2.5f, 3.5f)},
        {1, -1, true, Vector4f(0.5f, 9.5f, 2.5f, 3.5f)},
        {2, -1, true, Vector4f(0.5f, 1.5f, 9.5f, 3.5f)},
        {3, -1, true, Vector4f(0.5f, 1.5f, 2.5f, 9.5f)},
        {3, -1, false, Vector4f(0.5f, 1.5f, 2.5f, 3.5f)},
        {3, 8, true, Vector4f(4, 3, 2, 1)},
        {-1, 8, false, Vector4f(0.5f, 1.5f, 2.5f, 3.5f)},
    };
    for (const Case& c : cases)
    {
        GfxVectorSource source;
        for (int i = 0; i < 4; ++i)
            source.components[i] = GfxFloatSource{0.5f + float(i), i == c.namedComponent ? 7 : -1};
        source.wholeID = c.wholeID;
        const Vector4f v = ResolveVectorSource(source, c.withSheet ? &sheet : nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected[i], v[i]) << "named " << c.namedComponent << ", whole " << c.wholeID << ", sheet "
                                           << c.withSheet << ", component " << i;
    }
}

TEST_F(GfxDeviceBase, TheVBOListHoldsEveryBufferUntilDeleted)
{
    VBO* a = device.CreateVBO();
    VBO* b = device.CreateVBO();
    EXPECT_EQ(2, device.GetVBOCount());
    device.UnloadAllVBOData();
    device.DeleteVBO(a);
    EXPECT_EQ(1, device.GetVBOCount());
    {
        NullVBO standalone(device);
        device.RegisterVBO(standalone);
        device.RegisterVBO(standalone);
        EXPECT_EQ(2, device.GetVBOCount()) << "registering twice linked the buffer twice";
    }
    EXPECT_EQ(1, device.GetVBOCount()) << "a destroyed buffer stayed in the list";
    device.DeleteVBO(b);
    EXPECT_EQ(0, device.GetVBOCount());
}

TEST_F(GfxDeviceBase, ABoxIsSixQuadsAroundItsCentre)
{
    device.ImmediateShape(kImmediateShapeBox, 10, 0, 0, 2);
    const std::vector<std::string> vertices = device.GetCallsNamed("ImmediateVertex");
    ASSERT_EQ(24u, vertices.size());
    EXPECT_EQ("ImmediateBegin(2)", device.GetCalls()[0]);
    EXPECT_EQ("ImmediateNormal(0, 0, 0)", device.GetCalls()[1]);
    EXPECT_EQ("ImmediateVertex(12, -2, -2)", vertices[0]) << "the -z face starts at (+, -, -)";
    EXPECT_EQ("ImmediateVertex(8, 2, 2)", vertices[22]);
    EXPECT_EQ("ImmediateVertex(12, 2, 2)", vertices[23]);
    EXPECT_EQ("ImmediateEnd()", device.GetCalls().back());
    EXPECT_EQ(1, device.GetRunningStats().drawCalls);
    EXPECT_EQ(12, device.GetRunningStats().triangles);
}

TEST_F(GfxDeviceBase, ASphereIsADodecahedronWhoseFacesTouchIt)
{
    device.ImmediateShape(kImmediateShapeSphere, 0, 0, 0, 1);
    EXPECT_EQ("ImmediateBegin(0)", device.GetCalls()[0]);
    const std::vector<std::string> vertices = device.GetCallsNamed("ImmediateVertex");
    ASSERT_EQ(108u, vertices.size());
    EXPECT_EQ(36, device.GetRunningStats().triangles);
    // Every triangle's plane lies at the sphere's radius from the centre.
    for (size_t t = 0; t < 36; ++t)
    {
        Vector3f p[3];
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(
                3, std::sscanf(vertices[t * 3 + k].c_str(), "ImmediateVertex(%f, %f, %f)", &p[k].x, &p[k].y, &p[k].z));
        const Vector3f n = Normalize(Cross(p[1] - p[0], p[2] - p[0]));
        EXPECT_NEAR(1.0f, Dot(n, p[0]), 0.01f) << "triangle " << t << " (outward winding, touching the sphere)";
    }
}

TEST_F(GfxDeviceBase, AnUnknownShapeDrawsNothing)
{
    PreLogCapture log;
    device.ImmediateShape(2, 0, 0, 0, 1);
    EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
    EXPECT_TRUE(device.GetCalls().empty());
}

TEST_F(GfxDeviceBase, FrameStatisticsAreSavedAndRestored)
{
    device.GetRunningStats().AddDrawCall(3, 9);
    const GfxDeviceStats& saved = device.GetFrameStats();
    EXPECT_EQ(1, saved.drawCalls);
    device.ResetFrameStats();
    EXPECT_EQ(0, device.GetRunningStats().drawCalls);
    device.RestoreFrameStats();
    EXPECT_EQ(9, device.GetRunningStats().vertices);
    device.BeginFrameStats();
    EXPECT_TRUE(device.GetRunningStats().timerRunning);
    device.EndFrameStats();
    EXPECT_FALSE(device.GetRunningStats().timerRunning);
    EXPECT_GE(device.GetRunningStats().frameTime, 0.0f);
}

TEST(DeviceProjection, ZeroToOneDepthBackEndsRemapDepthAndMayFlip)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1.5f, 0.3f, 1000);
    Matrix4x4f gl = projection;
    CalculateDeviceProjectionMatrix(gl, true, true);
    EXPECT_TRUE(CompareApproximately(projection, gl, 1e-6f)) << "GL conventions change nothing";

    Matrix4x4f remapped = projection;
    CalculateDeviceProjectionMatrix(remapped, false, true);
    EXPECT_EQ(-projection[5], remapped[5]);
    // A point on the near plane lands at depth 0, one on the far plane at 1.
    for (float z : {-0.3f, -1000.0f})
    {
        float clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = remapped.Get(r, 2) * z + remapped.Get(r, 3);
        EXPECT_NEAR(z == -0.3f ? 0.0f : 1.0f, clip[2] / clip[3], 1e-4f);
    }
}
