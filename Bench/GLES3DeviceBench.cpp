// The OpenGL ES 3.0 device on a real ES 3 context (Mesa's llvmpipe, which
// runs on the CPU): a frame of transient buffers taken from the data-buffer
// pool in steady state, against a GL buffer generated, filled and deleted
// for each use; and transform-feedback skinning of 10k vertices against the
// CPU skinning kernel on the same mesh.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES3/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// A context with the device on it, made and destroyed around one benchmark run.
struct GLES3BenchContext
{
    std::unique_ptr<GLESHost> host;
    GLFunctions gl;
    std::unique_ptr<GfxDeviceGLES30> device;
    // Empty after a successful construction; otherwise device is null, which is what the
    // benchmarks test.
    std::string error;

    GLES3BenchContext()
    {
        // The last argument, 0, leaves a value already in the environment alone. These are set
        // before the host is created because Mesa reads them as it starts; with the disk cache
        // off, no run gains from shaders compiled by an earlier one.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        GLESHostSettings settings;
        settings.apiVersion = 3;
        settings.width = 64;
        settings.height = 64;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        if (result.host == nullptr)
        {
            error = result.error;
            return;
        }
        host = std::move(result.host);
        SetMainGLESHost(host.get());
        GLESHost* h = host.get();
        GLLoadResult loaded = LoadGLFunctions(gl, [h](const char* name) { return h->GetProcAddress(name); });
        if (!loaded.ok)
        {
            error = loaded.error;
            return;
        }
        // The capability query prints the whole extension list; keep the report readable.
        SetConsoleHook([](int, const char*, va_list) { return 0; });
        device = std::make_unique<GfxDeviceGLES30>(gl);
        SetConsoleHook(nullptr);
        SetGfxDevice(device.get());
    }

    // Also runs after a failed construction, when device or host may be null and gl may not be
    // loaded. Each global pointer is cleared before the object behind it is destroyed, and the
    // device goes before the host, because its GL objects live in the host's context.
    ~GLES3BenchContext()
    {
        if (device != nullptr)
            gl.glFinish();
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsProcessState();
        SetMainGLESHost(nullptr);
        host.reset();
    }
};

// A frame's transient geometry: sizes around the pool's reuse limit.
const int kFrameBufferSizes[] = {1024, 1500, 2048, 4000, 6000, 16384, 65536, 100000};
// Must be at least as long as the largest entry of kFrameBufferSizes, since each upload reads that
// many bytes from its start.
std::vector<uint8_t> gBenchBytes(100000, 0x5A);

void BM_GLES3DataBufferPoolFrame(benchmark::State& state)
{
    GLES3BenchContext context;
    if (context.device == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    // One frame takes and returns eight buffers, 196492 bytes in all. Each is released right after
    // its upload and use, and EndFrame comes once, when all of them have been handed back.
    auto frame = [&]
    {
        for (int size : kFrameBufferSizes)
        {
            DataBufferGLES30* buffer = pool.Acquire(size, kDataBufferDynamicVertex);
            buffer->UploadRange(0, size, gBenchBytes.data());
            buffer->RecordUse();
            buffer->Release();
        }
        pool.EndFrame();
    };
    // Steady state: after three frames every size finds a free buffer.
    for (int i = 0; i < 3; ++i)
        frame();
    // Taken after the warm-up, so the counter covers timed frames alone: it is 0 when the pool met
    // each request with a buffer it already had.
    const uint64_t created = pool.GetCreatedCount();
    int64_t frames = 0;
    for (auto _ : state)
    {
        frame();
        ++frames;
    }
    context.gl.glFinish();
    state.counters["GL buffers created per frame"] = double(pool.GetCreatedCount() - created) / double(frames);
    // The pool is reached through a static Get and not owned by this scope, so it is emptied here,
    // while the context its buffers came from still exists.
    pool.ForgetAll();
}
BENCHMARK(BM_GLES3DataBufferPoolFrame)->Unit(benchmark::kMicrosecond);

void BM_GLES3BufferPerUseFrame(benchmark::State& state)
{
    GLES3BenchContext context;
    if (context.device == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    // Read through a volatile pointer so the calls stay indirect ones.
    const GLFunctions* volatile gl = &context.gl;
    int64_t created = 0;
    for (auto _ : state)
    {
        // The same sizes and bytes as the pool's frame, each with a new buffer, so the counter
        // comes to 8.
        for (int size : kFrameBufferSizes)
        {
            GLuint buffer = 0;
            gl->glGenBuffers(1, &buffer);
            gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl->glBufferData(GL_ARRAY_BUFFER, size, gBenchBytes.data(), GL_DYNAMIC_DRAW);
            gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl->glDeleteBuffers(1, &buffer);
            ++created;
        }
    }
    // As in the pool benchmark, the wait comes after the loop: the timed part is the calls, not
    // the completion of all their work.
    context.gl.glFinish();
    state.counters["GL buffers created per frame"] =
        double(created) / double(std::max<int64_t>(1, int64_t(state.iterations())));
}
BENCHMARK(BM_GLES3BufferPerUseFrame)->Unit(benchmark::kMicrosecond);

const int kSkinVertices = 10000;
const int kSkinBones = 32;

// Position, normal, tangent per vertex (40 bytes); four influences each.
struct SkinBenchMesh
{
    // Ten floats a vertex. The GPU path is given influences and the CPU path compact, which holds
    // the same structs byte for byte, so both skin identical data.
    std::vector<float> vertices;
    std::vector<BoneInfluence> influences;
    std::vector<uint8_t> compact;
    std::vector<Matrix4x4f> bones;
    std::vector<float> output;

    SkinBenchMesh()
    {
        vertices.resize(size_t(kSkinVertices) * 10);
        influences.resize(kSkinVertices);
        for (int v = 0; v < kSkinVertices; ++v)
        {
            const float a = 0.01f * float(v);
            const float p[10] = {std::sin(a), std::cos(a), 0.001f * float(v % 100), 0, 1, 0, 1, 0, 0, 1};
            std::copy(std::begin(p), std::end(p), vertices.begin() + ptrdiff_t(v) * 10);
            BoneInfluence& in = influences[size_t(v)];
            const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            for (int k = 0; k < 4; ++k)
            {
                in.weight[k] = w[k];
                // Gives each vertex four different bones: vertex 30 gets 30, 5, 12 and 19,
                // wrapping at 32.
                in.boneIndex[k] = (v + 7 * k) % kSkinBones;
            }
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&in);
            compact.insert(compact.end(), bytes, bytes + sizeof(BoneInfluence));
        }
        for (int b = 0; b < kSkinBones; ++b)
        {
            Matrix4x4f m;
            m.SetTRS(Vector3f(0.01f * float(b), 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.05f * float(b)),
                     Vector3f(1, 1, 1));
            bones.push_back(m);
        }
        output.resize(vertices.size());
    }
};

void BM_GLES3TransformFeedbackSkinning10k(benchmark::State& state)
{
    GLES3BenchContext context;
    if (context.device == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    SkinBenchMesh mesh;
    GfxDeviceGLES30& device = *context.device;
    GPUSkinningInfo* info = device.CreateGPUSkinningInfo();
    info->SetVertexCount(kSkinVertices);
    // Three channel bits for the three attributes; with the 40-byte stride they must describe the
    // layout of SkinBenchMesh::vertices.
    info->SetChannelMap(1u | 2u | 32u);
    info->SetStride(40);
    info->SetBonesPerVertex(4);
    // The mesh is handed over once, outside the timing; inside the loop only the bone poses are
    // sent again, as for an animated character.
    device.UpdateSkinSourceData(info, mesh.vertices.data(), mesh.influences.data(), true);
    for (auto _ : state)
    {
        device.UpdateSkinBonePoses(info, kSkinBones, mesh.bones.data());
        device.SkinOnGPU(info, true);
        // The pass is done only when GL says so.
        context.gl.glFinish();
        device.EndFrame();
    }
    // The info came from the device, so it goes back before the context destroys that device at
    // the end of the scope.
    device.DeleteGPUSkinningInfo(info);
}
BENCHMARK(BM_GLES3TransformFeedbackSkinning10k)->Unit(benchmark::kMicrosecond);

void BM_GLES3CPUSkinning10k(benchmark::State& state)
{
    SkinBenchMesh mesh;
    SkinMeshInfo info;
    info.Clear();
    info.bonesPerVertex = 4;
    info.compactSkin = mesh.compact.data();
    info.boneCount = kSkinBones;
    info.inVertices = mesh.vertices.data();
    info.outVertices = mesh.output.data();
    info.inStride = info.outStride = 40;
    // Byte offsets into the 40-byte vertex: the normal follows 3 floats, the tangent 6.
    info.normalOffset = 12;
    info.tangentOffset = 24;
    info.skinNormals = info.skinTangents = true;
    info.vertexCount = kSkinVertices;
    info.cachedPose = mesh.bones.data();
    for (auto _ : state)
    {
        // The packed kernel is tried first; when it returns false the strided one does the work,
        // so the time belongs to whichever kernel takes this layout.
        if (!SkinMeshPacked(info, mesh.vertices.data()))
            SkinMeshStrided(info, mesh.vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GLES3CPUSkinning10k)->Unit(benchmark::kMicrosecond);
} // namespace
