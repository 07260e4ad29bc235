// Graphics device on a real context (Mesa's software driver, surfaceless):
// applying render states that did not change, against one raw glEnable through
// the function table; and 10k quads drawn in immediate mode, against the same
// quads sent with one glBufferData and one glDrawArrays.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESCaps.h"
#include "Runtime/GfxDevice/GLES/GLESRenderStates.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GLES/ImmediateModeGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace GfxDeviceBenchDetail
{
// QuadCorner lays the quads out on a grid of 100 columns, and 10000 of them fill exactly 100 rows.
// Immediate mode sends them as 40000 corners, the single buffer as 60000 triangle vertices.
const int kQuads = 10000;

// A context for one benchmark run, made and destroyed around it.
struct BenchContext
{
    // Null means that set-up failed and error holds the reason, so a benchmark tests it before it
    // touches gl or caps.
    std::unique_ptr<GLESHost> host;
    GLFunctions gl;
    GraphicsCaps caps;
    std::string error;

    BenchContext()
    {
        // The software driver without a display, unless the caller chose otherwise.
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
        GLESHost* h = host.get();
        GLLoadResult loaded = LoadGLFunctions(gl, [h](const char* name) { return h->GetProcAddress(name); });
        if (!loaded.ok)
        {
            error = loaded.error;
            // Dropping the host is what tells the benchmarks that the function table is not
            // usable.
            host.reset();
            return;
        }
        // The capability query prints the whole extension list; keep the report readable.
        SetConsoleHook([](int, const char*, va_list) { return 0; });
        InitGLES30Caps(gl, caps);
        SetConsoleHook(nullptr);
    }

    // Makes a pass-through program for position and colour, for whichever context is current. The
    // caller owns the program and deletes it.
    GLuint MakeProgram()
    {
        const char* vertex = "attribute vec4 position; attribute vec4 color; varying lowp vec4 c;\n"
                             "void main() { gl_Position = position; c = color; }\n";
        const char* fragment = "varying lowp vec4 c;\nvoid main() { gl_FragColor = c; }\n";
        GLuint program = gl.glCreateProgram();
        for (auto [type, text] :
             {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}})
        {
            GLuint shader = gl.glCreateShader(type);
            gl.glShaderSource(shader, 1, &text, nullptr);
            gl.glCompileShader(shader);
            gl.glAttachShader(program, shader);
            // An attached shader is only marked here; GL frees it when the program that holds it
            // is deleted.
            gl.glDeleteShader(shader);
        }
        // Attribute locations take effect at the next link, so both are bound before
        // glLinkProgram. The buffer benchmark passes the same constants to glVertexAttribPointer.
        gl.glBindAttribLocation(program, kImmediateAttribPosition, "position");
        gl.glBindAttribLocation(program, kImmediateAttribColor, "color");
        gl.glLinkProgram(program);
        return program;
    }
};

// One state object of each kind, made by a GLESRenderStates and held as plain pointers. Apply is
// to be given the same GLESRenderStates that made them.
struct StateSet
{
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    const DeviceRasterState* raster;

    explicit StateSet(GLESRenderStates& states)
    {
        GfxBlendState blendDesc;
        blendDesc.srcBlend = blendDesc.srcBlendAlpha = kBlendSrcAlpha;
        blendDesc.dstBlend = blendDesc.dstBlendAlpha = kBlendOneMinusSrcAlpha;
        GfxDepthState depthDesc;
        depthDesc.depthFunc = kFuncLEqual;
        GfxStencilState stencilDesc;
        stencilDesc.stencilEnable = 1;
        GfxRasterState rasterDesc;
        blend = states.CreateBlendState(blendDesc);
        depth = states.CreateDepthState(depthDesc);
        stencil = states.CreateStencilState(stencilDesc);
        raster = states.CreateRasterState(rasterDesc);
    }

    void Apply(GLESRenderStates& states) const
    {
        // The blend factor and the stencil reference are constants, so a second Apply asks for
        // exactly what the first one set. Varying either would turn the measurement into one of
        // changed states.
        states.SetBlendState(blend, 0.5f, GLESTargetInfo());
        states.SetDepthState(depth);
        states.SetStencilState(stencil, 1);
        states.SetRasterState(raster);
    }
};

// GL calls one application of an unchanged state set makes (on the recording fake).
int CountCallsOfUnchangedStates(const GraphicsCaps& caps)
{
    // The first Apply does the real changes and its calls are cleared from the record, so the size
    // returned counts the second Apply alone.
    GLRecorder recorder;
    GLESRenderStates states(recorder.GetFunctions(), caps, GLESRenderStates::kGLES30);
    states.Invalidate();
    StateSet set(states);
    set.Apply(states);
    recorder.ClearCalls();
    set.Apply(states);
    return int(recorder.GetCalls().size());
}

void BM_GfxUnchangedRenderStateApplied(benchmark::State& state)
{
    BenchContext context;
    if (context.host == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    GLESRenderStates states(context.gl, context.caps, GLESRenderStates::kGLES30);
    states.Invalidate();
    StateSet set(states);
    // Applied once before timing, so that even the first timed pass finds the states already set.
    set.Apply(states);
    for (auto _ : state)
    {
        set.Apply(states);
        benchmark::ClobberMemory();
    }
    // Counted on a recorder of its own after the loop, so the counting adds nothing to the timed
    // calls.
    state.counters["gl_calls"] = CountCallsOfUnchangedStates(context.caps);
    context.gl.glFinish();
}
BENCHMARK(BM_GfxUnchangedRenderStateApplied);

// From the second pass on blending is already enabled, so this call changes nothing either and is
// a fair yardstick for the unchanged state set.
void BM_GfxRawEnableThroughTable(benchmark::State& state)
{
    BenchContext context;
    if (context.host == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    // Read through a volatile pointer so the call stays an indirect one.
    const GLFunctions* volatile table = &context.gl;
    for (auto _ : state)
    {
        table->glEnable(GL_BLEND);
        benchmark::ClobberMemory();
    }
    state.counters["gl_calls"] = 1;
    context.gl.glDisable(GL_BLEND);
    context.gl.glFinish();
}
BENCHMARK(BM_GfxRawEnableThroughTable);

// The corners of quad q: tiny squares spread over clip space.
void QuadCorner(int q, int corner, float& x, float& y)
{
    // The step between quads is 0.019 and a quad is 0.004 wide, so they never overlap. Quad 257 is
    // column 57 of row 2: cx = -0.95 + 1.083 = 0.133 and cy = -0.95 + 0.038 = -0.912.
    const float cx = -0.95f + 1.9f * float(q % 100) / 100.0f;
    const float cy = -0.95f + 1.9f * float(q / 100) / 100.0f;
    const float size = 0.004f;
    // Corners 0 to 3 go round the square counter-clockwise from the lower left: corner 1 moves in
    // x, corner 2 in both, corner 3 in y only.
    x = cx + ((corner == 1 || corner == 2) ? size : 0.0f);
    y = cy + (corner >= 2 ? size : 0.0f);
}

void BM_GfxImmediateMode10kQuads(benchmark::State& state)
{
    BenchContext context;
    if (context.host == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    // Only supplies the statistics read after the loop; the drawing goes through context.gl. It is
    // declared before immediate, which is given a reference to it, and so outlives it.
    NullGfxDevice device;
    ImmediateModeGLES immediate(context.gl, context.caps, device);
    const GLuint program = context.MakeProgram();
    context.gl.glUseProgram(program);
    for (auto _ : state)
    {
        immediate.Begin(kImmediateQuads);
        immediate.Color(1, 1, 1, 1);
        for (int q = 0; q < kQuads; ++q)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                float x, y;
                QuadCorner(q, corner, x, y);
                immediate.Vertex(x, y, 0);
            }
        }
        immediate.End();
        // Waits for the drawing within the timed pass, as the buffer benchmark does; otherwise
        // only the submission would be compared.
        context.gl.glFinish();
    }
    // kAvgIterations divides the total by the number of iterations, which gives draw calls per
    // 10000 quads.
    state.counters["draw_calls"] =
        benchmark::Counter(double(device.GetRunningStats().drawCalls), benchmark::Counter::kAvgIterations);
    immediate.Invalidate();
    context.gl.glUseProgram(0);
    context.gl.glDeleteProgram(program);
}
BENCHMARK(BM_GfxImmediateMode10kQuads)->Unit(benchmark::kMicrosecond);

// The quads are expanded before the loop, so a timed pass holds only the upload, the attribute
// set-up, the draw and the wait.
void BM_GfxOneBufferUpload10kQuads(benchmark::State& state)
{
    BenchContext context;
    if (context.host == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    // The same vertices, already expanded into triangles as a static mesh would hold them.
    std::vector<ImmediateModeVertex> vertices(size_t(kQuads) * 6);
    // Splits a quad along the diagonal from corner 0 to corner 2. Both triangles, 1-2-0 and 2-3-0,
    // keep the turning direction of the corners.
    const int order[6] = {1, 2, 0, 2, 3, 0};
    for (int q = 0; q < kQuads; ++q)
    {
        for (int k = 0; k < 6; ++k)
        {
            ImmediateModeVertex& v = vertices[size_t(q) * 6 + k];
            v = ImmediateModeVertex();
            QuadCorner(q, order[k], v.position[0], v.position[1]);
            v.color = 0xFFFFFFFFu;
        }
    }
    const GLFunctions& gl = context.gl;
    const GLuint program = context.MakeProgram();
    gl.glUseProgram(program);
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    const GLsizei stride = sizeof(ImmediateModeVertex);
    for (auto _ : state)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ImmediateModeVertex)), vertices.data(),
                        GL_STREAM_DRAW);
        // The attribute pointers record the buffer bound at this moment, so the bind must come
        // first. The null pointer is then byte offset 0, which requires position to be the first
        // member of the vertex.
        gl.glVertexAttribPointer(kImmediateAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        // GL_TRUE scales the bytes from 0..255 to 0..1, so the all-ones colour arrives as opaque
        // white.
        gl.glVertexAttribPointer(kImmediateAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 reinterpret_cast<const void*>(offsetof(ImmediateModeVertex, color)));
        gl.glEnableVertexAttribArray(kImmediateAttribPosition);
        gl.glEnableVertexAttribArray(kImmediateAttribColor);
        gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glFinish();
    }
    gl.glDisableVertexAttribArray(kImmediateAttribPosition);
    gl.glDisableVertexAttribArray(kImmediateAttribColor);
    gl.glDeleteBuffers(1, &buffer);
    gl.glUseProgram(0);
    gl.glDeleteProgram(program);
}
BENCHMARK(BM_GfxOneBufferUpload10kQuads)->Unit(benchmark::kMicrosecond);
} // namespace GfxDeviceBenchDetail
