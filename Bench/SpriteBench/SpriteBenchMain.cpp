// The sprite scene users compare engines on: N sprites of 64x64 frames cut
// from K generated 512x512 atlas textures, each moving every frame, rendered
// headless at 1280x720 on Mesa's software driver through the ES 2.0 device.
//
//   bench N K F
//
// After 30 warm-up frames it renders F frames and prints the frame rate, the
// draw calls per frame (device statistics, after batching) and where the time
// went: scripts (moving the sprites), culling, sorting, batching and
// submission (of which the driver's draw calls, which do its vertex work),
// and GL (the driver finishing the frame); then the engine's own CPU per
// frame: culling, sorting, batching and submission without the driver's draw
// calls.
//
//   bench N K F S [R]
//
// With a sprite size S (pixels a side) the sprites are S x S, and after the
// report above the engine's frame is timed against a plain batched GL loop on
// the same context: the same quads moved the same way, written into one
// vertex buffer in the engine's draw order, uploaded and drawn in one call
// with the same state (the atlas, alpha blending, no depth writes), the same
// clear and finish. With one atlas, one frame of each from the same positions
// is compared first: the pictures must match but for overlaps within a
// sorting order (at most 1% of the sprites' pixels may differ). R
// rounds (9 unless told) of F frames of each, interleaved; the medians of the
// rounds' frame times and their ratio.

#include "Bench/GLESDeviceBenchContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kAtlasSize = 512;
constexpr int kFrameSize = 64;
constexpr int kFramesPerSide = kAtlasSize / kFrameSize;
constexpr int kWarmUpFrames = 30;

const char* kSpriteShader = "Shader \"Bench/Sprite\" { Properties { _MainTex (\"Atlas\", 2D) = \"white\" {} }"
                            " SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { ZWrite Off Cull Off"
                            " Blend SrcAlpha OneMinusSrcAlpha SetTexture [_MainTex] { combine texture } } } }";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

bool ParseCount(const char* text, long low, long& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > 1000000)
        return false;
    out = value;
    return true;
}

void InitializeClasses()
{
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterShaderClasses();
    RegisterTextureClassCallbacks();
    RegisterCameraClassCallbacks();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
}

// A picture with a distinct colour per frame cell and a soft edge.
Texture2D* MakeAtlas(int index)
{
    Texture2D* atlas = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    atlas->InitTexture(kAtlasSize, kAtlasSize, kTexFormatRGBA32);
    uint8_t* pixels = atlas->GetRawImageData();
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x)
        {
            const int cell = (y / kFrameSize) * kFramesPerSide + x / kFrameSize;
            uint8_t* p = pixels + (size_t(y) * kAtlasSize + size_t(x)) * 4;
            p[0] = uint8_t((cell * 37 + index * 91) & 255);
            p[1] = uint8_t((cell * 73 + index * 29) & 255);
            p[2] = uint8_t(255 - ((cell * 11) & 255));
            const int dx = x % kFrameSize - kFrameSize / 2;
            const int dy = y % kFrameSize - kFrameSize / 2;
            p[3] = dx * dx + dy * dy < (kFrameSize / 2) * (kFrameSize / 2) ? 255 : 0;
        }
    atlas->Apply(false, false);
    return atlas;
}

// A 1x1 quad showing one frame cell of an atlas.
Mesh* MakeFrameMesh(int cell)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const float u0 = float(cell % kFramesPerSide) / kFramesPerSide;
    const float v0 = float(cell / kFramesPerSide) / kFramesPerSide;
    const float d = 1.0f / kFramesPerSide;
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector2f uv[4] = {{u0, v0}, {u0 + d, v0}, {u0 + d, v0 + d}, {u0, v0 + d}};
    const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

struct Sprite
{
    Transform* transform;
    float x, y, vx, vy;
};

// One frame's motion of a sprite, bouncing off the screen's edges.
void Move(Sprite& s, float dt)
{
    s.x += s.vx * dt;
    s.y += s.vy * dt;
    if (std::fabs(s.x) > kWidth / 2.0f)
        s.vx = -s.vx;
    if (std::fabs(s.y) > kHeight / 2.0f)
        s.vy = -s.vy;
}

std::vector<uint8_t> ReadPicture(const GLFunctions& gl, GLuint framebuffer)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What a program drawing its sprites straight with GL does: one buffer of
// quads rewritten, uploaded and drawn each frame.
class PlainSpriteLoop
{
public:
    // layers: each sprite's sorting order. The quads are written in the
    // order the engine draws them (by sorting order, then as made), as a
    // program drawing the same layered picture would keep its sprites.
    PlainSpriteLoop(const GLFunctions& gl, const std::vector<Sprite>& sprites, const std::vector<int>& layers, int size,
                    int cells)
        : m_GL(gl),
          m_Size(float(size))
    {
        std::vector<size_t> order(sprites.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return layers[a] < layers[b]; });
        for (size_t i : order)
        {
            m_Sprites.push_back(sprites[i]);
            m_CellOf.push_back(int(i % size_t(cells)));
        }

        const char* vertex = "attribute vec3 position; attribute vec2 uv; uniform mat4 mvp; varying vec2 v_uv;"
                             " void main() { v_uv = uv; gl_Position = mvp * vec4(position, 1.0); }";
        const char* fragment = "precision mediump float; uniform sampler2D atlas; varying vec2 v_uv;"
                               " void main() { gl_FragColor = texture2D(atlas, v_uv); }";
        m_Program = gl.glCreateProgram();
        for (auto [type, text] : {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, {GL_FRAGMENT_SHADER, fragment}})
        {
            const GLuint shader = gl.glCreateShader(type);
            gl.glShaderSource(shader, 1, &text, nullptr);
            gl.glCompileShader(shader);
            gl.glAttachShader(m_Program, shader);
            gl.glDeleteShader(shader);
        }
        gl.glBindAttribLocation(m_Program, 0, "position");
        gl.glBindAttribLocation(m_Program, 1, "uv");
        gl.glLinkProgram(m_Program);
        GLint linked = 0;
        gl.glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        ok = linked != 0;
        m_MVP = gl.glGetUniformLocation(m_Program, "mvp");
        m_Atlas = gl.glGetUniformLocation(m_Program, "atlas");

        std::vector<uint16_t> indices;
        for (size_t i = 0; i < sprites.size(); ++i)
            for (int corner : {0, 2, 1, 0, 3, 2})
                indices.push_back(uint16_t(i * 4 + size_t(corner)));
        m_IndexCount = GLsizei(indices.size());
        gl.glGenBuffers(2, m_Buffers);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_Vertices.resize(sprites.size() * 4);
    }
    ~PlainSpriteLoop()
    {
        m_GL.glDeleteBuffers(2, m_Buffers);
        m_GL.glDeleteProgram(m_Program);
    }

    void Frame(GLuint framebuffer, GLuint atlas, float dt)
    {
        const GLFunctions& gl = m_GL;
        const float d = 1.0f / kFramesPerSide;
        for (size_t i = 0; i < m_Sprites.size(); ++i)
        {
            Sprite& s = m_Sprites[i];
            Move(s, dt);
            const int cell = m_CellOf[i];
            const float u0 = float(cell % kFramesPerSide) * d, v0 = float(cell / kFramesPerSide) * d;
            const float h = m_Size * 0.5f;
            Vertex* v = &m_Vertices[i * 4];
            v[0] = {s.x - h, s.y - h, 0, u0, v0};
            v[1] = {s.x + h, s.y - h, 0, u0 + d, v0};
            v[2] = {s.x + h, s.y + h, 0, u0 + d, v0 + d};
            v[3] = {s.x - h, s.y + h, 0, u0, v0 + d};
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glDepthMask(GL_TRUE);
        gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
        // The camera's clear takes the stencil too: a depth clear alone would
        // have the driver keep the stencil bits of a packed buffer.
        gl.glStencilMask(0xff);
        gl.glClearStencil(0);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl.glDepthMask(GL_FALSE);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glDisable(GL_CULL_FACE);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glUseProgram(m_Program);
        // One unit per pixel, the origin at the centre.
        const float mvp[16] = {2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        gl.glUniformMatrix4fv(m_MVP, 1, GL_FALSE, mvp);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, atlas);
        gl.glUniform1i(m_Atlas, 0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size() * sizeof(Vertex)), m_Vertices.data(),
                        GL_STREAM_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[1]);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                 reinterpret_cast<const void*>(3 * sizeof(float)));
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glDrawElements(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_SHORT, nullptr);
        gl.glDisableVertexAttribArray(0);
        gl.glDisableVertexAttribArray(1);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        submitted = Clock::now();
        gl.glFinish();
    }

    // When the last frame's commands were all handed to GL (before the finish).
    Clock::time_point submitted;

    bool ok = false;

private:
    struct Vertex
    {
        float x, y, z, u, v;
    };
    const GLFunctions& m_GL;
    std::vector<Sprite> m_Sprites;
    std::vector<int> m_CellOf;
    float m_Size;
    GLuint m_Program = 0;
    GLint m_MVP = -1;
    GLint m_Atlas = -1;
    GLuint m_Buffers[2] = {0, 0};
    GLsizei m_IndexCount = 0;
    std::vector<Vertex> m_Vertices;
};
} // namespace

int main(int argc, char** argv)
{
    long n = 0, k = 0, f = 0, size = kFrameSize, rounds = 9;
    const bool pair = argc >= 5;
    if (argc < 4 || argc > 6 || !ParseCount(argv[1], 1, n) || !ParseCount(argv[2], 1, k) ||
        !ParseCount(argv[3], 1, f) || (pair && !ParseCount(argv[4], 1, size)) ||
        (argc == 6 && !ParseCount(argv[5], 1, rounds)) || (pair && n * 4 > 65536))
    {
        std::fprintf(stderr, "usage: bench N K F [S [R]] (N sprites, K atlases, F measured frames; S pixels a side "
                             "against a plain GL loop, R rounds; at most 16384 sprites with S)\n");
        return 2;
    }

    const auto context = MakeGLESDeviceBenchContext<GfxDeviceGLES20>(2, kWidth, kHeight);
    if (context == nullptr)
        return 1;
    GfxDeviceGLES20* device = context->device.get();

    InitializeClasses();
    Tintforge::Initialize();
    RenderManager::InitializeClass();
    CreateSceneCullingState();
    GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));

    // One unit per pixel, origin at the centre.
    GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    cameraObject.GetTransform().SetPosition(Vector3f(0, 0, -10));
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(kHeight / 2.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));

    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    shader->SetScriptText(kSpriteShader);
    std::vector<Orvex::Material*> materials;
    std::vector<Texture2D*> atlases;
    const int mainTex = FastPropertyName("_MainTex").index;
    for (long i = 0; i < k; ++i)
    {
        atlases.push_back(MakeAtlas(int(i)));
        materials.push_back(Orvex::Material::CreateMaterial(shader, 0));
        materials.back()->SetTexture(mainTex, atlases.back());
    }
    std::vector<Mesh*> frames;
    for (int cell = 0; cell < kFramesPerSide * kFramesPerSide; ++cell)
        frames.push_back(MakeFrameMesh(cell));

    std::vector<Sprite> sprites;
    std::vector<int> layers;
    uint32_t seed = 1234567u;
    auto random = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (long i = 0; i < n; ++i)
    {
        GameObject& go = CreateGameObject("sprite", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        go.GetTransform().SetLocalScale(Vector3f(float(size), float(size), 1));
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(frames[size_t(i) % frames.size()]));
        MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(materials[size_t(i) % materials.size()]->GetInstanceID(), 0);
        layers.push_back(int(i % 4));
        renderer.SetSortingOrder(int16_t(layers.back()));
        renderer.UpdateLayeringKey();
        sprites.push_back(Sprite{&go.GetTransform(), (random() - 0.5f) * kWidth, (random() - 0.5f) * kHeight,
                                 (random() - 0.5f) * 200.0f, (random() - 0.5f) * 200.0f});
    }
    Renderer::UpdateQueuedRenderers();

    double scripts = 0, culling = 0, sorting = 0, drawing = 0, finishing = 0, driverDraws = 0;
    long drawCalls = 0;
    const float dt = 1.0f / 60.0f;
    // The engine's frame: the scripts' moves, culling, rendering, finishing.
    Clock::time_point t1, t2, t3;
    auto EngineFrame = [&](Clock::time_point& moved, Clock::time_point& culled, Clock::time_point& rendered)
    {
        for (Sprite& s : sprites)
        {
            Move(s, dt);
            s.transform->SetPosition(Vector3f(s.x, s.y, 0));
        }
        Renderer::UpdateQueuedRenderers();
        moved = Clock::now();

        device->BeginFrame();
        device->ResetFrameStats();
        device->BeginFrameStats();
        CullResults results;
        camera.Cull(results);
        culled = Clock::now();
        GetRenderLoopTimings() = RenderLoopTimings();
        camera.Render(results, kRenderFlagSetRenderTarget);
        rendered = Clock::now();
        device->EndFrameStats();
        drawCalls += device->GetFrameStats().drawCalls;
        driverDraws += double(device->GetFrameStats().drawTime) * 1e-9;
        device->FinishRendering();
        device->EndFrame();
        GetSceneCullingState().NotifyBecameInvisible();
    };
    const Clock::time_point start = Clock::now();
    Clock::time_point measured = start;
    for (long frame = 0; frame < kWarmUpFrames + f; ++frame)
    {
        if (frame == kWarmUpFrames)
        {
            scripts = culling = sorting = drawing = finishing = driverDraws = 0;
            drawCalls = 0;
            measured = Clock::now();
        }
        const Clock::time_point t0 = Clock::now();
        EngineFrame(t1, t2, t3);
        const Clock::time_point t4 = Clock::now();

        scripts += Seconds(t0, t1);
        culling += Seconds(t1, t2);
        sorting += GetRenderLoopTimings().sortSeconds;
        drawing += Seconds(t2, t3) - GetRenderLoopTimings().sortSeconds;
        finishing += Seconds(t3, t4);
    }
    const double total = Seconds(measured, Clock::now());
    std::printf("sprites %ld, atlases %ld, frames %ld (after %d warm-up frames) at %dx%d\n", n, k, f, kWarmUpFrames,
                kWidth, kHeight);
    std::printf("%.1f frames per second, %.1f draw calls per frame\n", double(f) / total, double(drawCalls) / f);
    std::printf("per frame: scripts %.3f ms, culling %.3f ms, sorting %.3f ms, batching and submission %.3f ms "
                "(driver draw calls %.3f ms), GL %.3f ms\n",
                scripts * 1000.0 / f, culling * 1000.0 / f, sorting * 1000.0 / f, drawing * 1000.0 / f,
                driverDraws * 1000.0 / f, finishing * 1000.0 / f);
    std::printf("engine CPU per frame: %.3f ms\n", (culling + sorting + drawing - driverDraws) * 1000.0 / f);

    if (pair)
    {
        const auto atlas = GLuint(device->GetNativeTextureName(atlases[0]->GetTextureID()));
        const GLuint framebuffer = context->host->GetMainFramebuffer().framebuffer;
        // One frame of each from the same positions: with one atlas both
        // draw the same picture, which shows the plain loop does the same work.
        const std::vector<Sprite> before = sprites;
        EngineFrame(t1, t2, t3);
        const std::vector<uint8_t> enginePicture = ReadPicture(context->gl, framebuffer);
        PlainSpriteLoop plain(context->gl, before, layers, int(size), kFramesPerSide * kFramesPerSide);
        if (!plain.ok)
        {
            std::fprintf(stderr, "bench: the plain loop's program did not link\n");
            return 1;
        }
        plain.Frame(framebuffer, atlas, dt);
        const std::vector<uint8_t> plainPicture = ReadPicture(context->gl, framebuffer);
        device->InvalidateState();
        if (k == 1)
        {
            long differing = 0;
            for (size_t p = 0; p < enginePicture.size(); p += 4)
                differing += std::memcmp(&enginePicture[p], &plainPicture[p], 4) != 0;
            std::printf("the plain loop's picture against the engine's: %ld of %d pixels differ\n", differing,
                        kWidth * kHeight);
            // Sprites of one sorting order that overlap may be drawn in
            // another order among themselves; more than that is other work.
            if (differing > n * size * size / 100)
            {
                std::fprintf(stderr, "bench: the plain loop does not draw the engine's picture\n");
                return 1;
            }
        }
        // Per round the whole frame, and its processor side: everything up
        // to the finish, where the rasteriser's work is waited for.
        std::vector<double> engineFrames, plainFrames, engineSubmits, plainSubmits;
        for (long round = 0; round < rounds; ++round)
        {
            double submitting = 0;
            Clock::time_point start = Clock::now();
            for (long frame = 0; frame < f; ++frame)
            {
                const Clock::time_point begun = Clock::now();
                EngineFrame(t1, t2, t3);
                submitting += Seconds(begun, t3);
            }
            engineFrames.push_back(Seconds(start, Clock::now()) / double(f));
            engineSubmits.push_back(submitting / double(f));
            submitting = 0;
            start = Clock::now();
            for (long frame = 0; frame < f; ++frame)
            {
                const Clock::time_point begun = Clock::now();
                plain.Frame(framebuffer, atlas, dt);
                submitting += Seconds(begun, plain.submitted);
            }
            plainFrames.push_back(Seconds(start, Clock::now()) / double(f));
            plainSubmits.push_back(submitting / double(f));
            // The device's idea of the GL state is stale after the plain frames.
            device->InvalidateState();
        }
        const double engineFrame = Median(engineFrames), plainFrame = Median(plainFrames);
        const double engineSubmit = Median(engineSubmits), plainSubmit = Median(plainSubmits);
        std::printf("%ld sprites of %ldx%ld pixels from one atlas against a plain batched GL loop (medians of %ld "
                    "interleaved rounds of %ld frames):\n",
                    n, size, size, rounds, f);
        std::printf("up to the finish: engine %.3f ms, plain %.3f ms, ratio %.2fx\n", engineSubmit * 1000.0,
                    plainSubmit * 1000.0, engineSubmit / plainSubmit);
        std::printf("whole frame: engine %.3f ms, plain %.3f ms, ratio %.2fx\n", engineFrame * 1000.0,
                    plainFrame * 1000.0, engineFrame / plainFrame);
    }

    // Everything made is destroyed before the context takes the device with it.
    for (Sprite& s : sprites)
        DestroyObjectWithChecks(&s.transform->GetGameObject());
    DestroyObjectWithChecks(&cameraObject);
    Renderer::UpdateQueuedRenderers();
    for (Mesh* mesh : frames)
        DestroyObjectWithChecks(mesh);
    for (Orvex::Material* material : materials)
        DestroyObjectWithChecks(material);
    for (Texture2D* atlas : atlases)
        DestroyObjectWithChecks(atlas);
    DestroyObjectWithChecks(shader);
    DestroySceneCullingState();
    RenderManager::CleanupClass();
    return 0;
}
