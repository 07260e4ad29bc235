#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES3/TransformFeedbackSkinningGLES30.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstring>

// The ES 3.0 device on a real ES 3 context (Mesa's software driver):
// creation by renderer kind and what only ES 3.0 offers.
namespace
{
using namespace GLES2Test;

class GLES3Device : public DeviceFixture
{
protected:
    int APIVersion() const override { return 3; }
    std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl) override
    {
        return std::make_unique<GfxDeviceGLES30>(gl);
    }
};

TEST(GLES3DeviceCreation, KindElevenNeedsAnES3Context)
{
    ResetGraphicsProcessState();
    RegisterGfxDeviceGLES30();
    for (int version : {3, 2})
    {
        GLESHostSettings settings;
        settings.apiVersion = version;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        SetMainGLESHost(result.host.get());
        GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES30);
        if (version == 3)
        {
            ASSERT_NE(nullptr, device);
            EXPECT_EQ(kGfxRendererOpenGLES30, device->GetRenderer());
            const GraphicsCaps& caps = GetGraphicsCaps();
            EXPECT_EQ(30, caps.shaderCapsLevel);
            EXPECT_EQ(4, caps.maxSamples) << "Mesa offers 4 samples";
            EXPECT_LE(caps.maxAttributes, 11);
            EXPECT_TRUE(caps.gles.useES3Shaders);
            DestroyGfxDeviceObject(device);
        }
        else
        {
            EXPECT_EQ(nullptr, device) << "an ES 2.0 context must not get the ES 3.0 device";
        }
        SetMainGLESHost(nullptr);
        ResetGraphicsProcessState();
    }
}

TEST_F(GLES3Device, MultisampledTargetResolvesByBlit)
{
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 4, 0,
                                                                 kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, kWidth, kHeight, 4, kTexDim2D, kDepthFormat24, 0);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    EXPECT_EQ(4, int(color->samples));
    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The quad's right edge halves column 16: with 4 samples two are covered.
    const float halfColumn = 1.0f / kWidth;
    DrawQuad(-1, -1, halfColumn, 1, 0, ColorRGBAf(1, 0, 0, 1));

    RenderSurfaceHandle resolved = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 1, 0,
                                                                    kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle resolvedDepth =
        device->CreateRenderDepthSurface(0, kWidth, kHeight, 1, kTexDim2D, kDepthFormat24, 0);
    device->ResolveColorSurface(color, resolved);
    device->SetRenderTargets(1, &resolved, resolvedDepth, 0, 0);
    EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(28, 16));
    const Pixel edge = ReadPixel(16, 16);
    EXPECT_TRUE(edge.r > 64 && edge.r < 192 && edge.b > 64 && edge.b < 192)
        << "the edge pixel is a blend of its samples, got " << Describe(edge);

    for (RenderSurfaceHandle* s : {&color, &depth, &resolved, &resolvedDepth})
        device->DestroyRenderSurface(*s);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// A small skinned mesh: position, normal and tangent per vertex (40 bytes),
// influences on up to four of ten bones that rotate, translate and scale.
struct SkinnedMeshFixture
{
    static constexpr int kVertices = 64;
    static constexpr int kBones = 10;
    static constexpr int kStride = 40;

    SkinnedMeshFixture()
    {
        vertices.resize(size_t(kVertices) * 10);
        influences.resize(kVertices);
        for (int v = 0; v < kVertices; ++v)
        {
            float* f = &vertices[size_t(v) * 10];
            const float a = 0.37f * float(v);
            const float p[10] = {
                std::sin(a), std::cos(a * 0.7f),       0.05f * float(v % 9) - 0.2f, 0.0f, 0.6f, 0.8f, 1.0f, 0.0f,
                0.0f,        v % 2 == 0 ? 1.0f : -1.0f};
            std::memcpy(f, p, sizeof(p));
            BoneInfluence& in = influences[size_t(v)];
            const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            for (int k = 0; k < 4; ++k)
            {
                in.weight[k] = w[k];
                in.boneIndex[k] = (v + 3 * k) % kBones;
            }
        }
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f rotation;
            rotation.SetTRS(Vector3f(0.1f * float(b), -0.05f * float(b), 0.2f),
                            AxisAngleToQuaternion(Normalize(Vector3f(1.0f, float(b), 0.5f)), 0.3f * float(b)),
                            Vector3f(1.0f + 0.02f * float(b), 1.0f, 1.0f - 0.01f * float(b)));
            bones.push_back(rotation);
        }
    }

    // The influences in the CPU kernels' compact form for the bone count.
    std::vector<uint8_t> CompactSkin(int bonesPerVertex) const
    {
        std::vector<uint8_t> out;
        for (const BoneInfluence& in : influences)
        {
            const uint8_t* w = reinterpret_cast<const uint8_t*>(in.weight);
            const uint8_t* i = reinterpret_cast<const uint8_t*>(in.boneIndex);
            if (bonesPerVertex > 1)
                out.insert(out.end(), w, w + 4 * bonesPerVertex);
            out.insert(out.end(), i, i + 4 * bonesPerVertex);
        }
        return out;
    }

    // Two- and one-bone forms take the leading influences, weights summing to 1.
    std::vector<BoneInfluence> InfluencesFor(int bonesPerVertex) const
    {
        std::vector<BoneInfluence> out = influences;
        if (bonesPerVertex == 2)
            for (BoneInfluence& in : out)
            {
                in.weight[0] = 0.75f;
                in.weight[1] = 0.25f;
            }
        return out;
    }

    std::vector<float> vertices;
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bones;
};

Vector3f Normalized(const float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return Vector3f(v[0] / length, v[1] / length, v[2] / length);
}

TEST_F(GLES3Device, TransformFeedbackSkinningMatchesTheCPUSkinning)
{
    SkinnedMeshFixture mesh;
    for (int method : {TFMethod::kUniformArray, TFMethod::kUniformBlock, TFMethod::kTexture})
    {
        for (int bonesPerVertex : {1, 2, 4})
        {
            SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(bonesPerVertex) + " bones");
            const std::vector<BoneInfluence> influences = mesh.InfluencesFor(bonesPerVertex);
            SkinnedMeshFixture weighted = mesh;
            weighted.influences = influences;
            const std::vector<uint8_t> compact = weighted.CompactSkin(bonesPerVertex);
            std::vector<float> cpu(mesh.vertices.size());
            SkinMeshInfo cpuInfo;
            cpuInfo.Clear();
            cpuInfo.bonesPerVertex = bonesPerVertex;
            cpuInfo.compactSkin = compact.data();
            cpuInfo.boneCount = SkinnedMeshFixture::kBones;
            cpuInfo.inVertices = mesh.vertices.data();
            cpuInfo.outVertices = cpu.data();
            cpuInfo.inStride = cpuInfo.outStride = SkinnedMeshFixture::kStride;
            cpuInfo.normalOffset = 12;
            cpuInfo.tangentOffset = 24;
            cpuInfo.skinNormals = cpuInfo.skinTangents = true;
            cpuInfo.vertexCount = SkinnedMeshFixture::kVertices;
            cpuInfo.cachedPose = mesh.bones.data();
            SkinMeshStrided(cpuInfo, mesh.vertices.data());

            TransformFeedbackSkinningInfo::SetMethodOverride(method);
            GPUSkinningInfo* info = device->CreateGPUSkinningInfo();
            ASSERT_NE(nullptr, info);
            info->SetVertexCount(SkinnedMeshFixture::kVertices);
            info->SetChannelMap(1u | 2u | 32u);
            info->SetStride(SkinnedMeshFixture::kStride);
            info->SetBonesPerVertex(bonesPerVertex);
            device->UpdateSkinSourceData(info, mesh.vertices.data(), influences.data(), true);
            device->UpdateSkinBonePoses(info, SkinnedMeshFixture::kBones, mesh.bones.data());
            device->SkinOnGPU(info, true);
            auto* tf = static_cast<TransformFeedbackSkinningInfo*>(info);
            EXPECT_EQ(method, tf->GetMethodKind());
            EXPECT_EQ(16, tf->GetBoneCount());
            ASSERT_EQ(40, tf->GetOutputStride());
            ASSERT_NE(0u, tf->GetOutputBuffer());

            const size_t bytes = size_t(SkinnedMeshFixture::kVertices) * 40;
            checked.glBindBuffer(GL_COPY_READ_BUFFER, tf->GetOutputBuffer());
            const float* gpu = static_cast<const float*>(
                checked.glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT));
            ASSERT_NE(nullptr, gpu);
            float worst = 0.0f;
            for (int v = 0; v < SkinnedMeshFixture::kVertices; ++v)
            {
                const float* c = &cpu[size_t(v) * 10];
                const float* g = gpu + size_t(v) * 10;
                // The GPU path normalises normals and tangents; the CPU path does not.
                const Vector3f normal = Normalized(c + 3);
                const Vector3f tangent = Normalized(c + 6);
                const float expected[10] = {c[0],     c[1],      c[2],      normal.x,  normal.y,
                                            normal.z, tangent.x, tangent.y, tangent.z, c[9]};
                for (int i = 0; i < 10; ++i)
                    worst = std::max(worst, std::abs(expected[i] - g[i]));
            }
            EXPECT_LE(worst, 1e-5f);
            checked.glUnmapBuffer(GL_COPY_READ_BUFFER);
            checked.glBindBuffer(GL_COPY_READ_BUFFER, 0);
            device->DeleteGPUSkinningInfo(info);
        }
    }
    TransformFeedbackSkinningInfo::SetMethodOverride(-1);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}
} // namespace
