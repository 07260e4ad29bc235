// The OpenGL ES 2.0 device on a real ES 2.0 context (Mesa's software driver):
// the per-draw setup of a fixed-function draw whose state did not change,
// against the two GL calls such a draw needs at least (use the program, send
// its matrix); and 10k quads a frame written into the dynamic vertex buffer
// and drawn, against the same quads sent with glBufferData and drawn with one
// glDrawElements over a static quad index buffer.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Bench/GLESDeviceBenchContext.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Four vertices a quad make 40000, so the highest index is 39999 and fits uint16_t; above 16384
// quads the 16-bit indices would wrap. FillQuads lays them out as 100 rows of 100.
const int kQuads = 10000;

using GLES2BenchContext = GLESDeviceBenchContext<GfxDeviceGLES20>;

// Tightly packed: 16 bytes, with color at offset 12. A chunk of the dynamic buffer is filled by
// one memcpy of these, so order and size must match the layout its channel mask gives; the raw GL
// path takes its stride and offset from here.
struct QuadVertex
{
    float position[3];
    uint32_t color;
};

void FillQuads(QuadVertex* out)
{
    for (int q = 0; q < kQuads; ++q)
    {
        // Column and row of the grid: quad 250 is column 50, row 2, so it starts at x = -0.95 +
        // 0.95 = 0 and y = -0.95 + 0.038 = -0.912. Column 99 starts at 0.931, still inside the
        // right edge at 1.
        const float cx = -0.95f + 1.9f * float(q % 100) / 100.0f;
        const float cy = -0.95f + 1.9f * float(q / 100) / 100.0f;
        // On a target 64 pixels wide this is about 0.13 pixel, so filling costs little and the
        // time goes into moving and processing vertices.
        const float size = 0.004f;
        const float xs[4] = {cx, cx + size, cx + size, cx};
        const float ys[4] = {cy, cy, cy + size, cy + size};
        for (int c = 0; c < 4; ++c)
            out[q * 4 + c] = QuadVertex{{xs[c], ys[c], 0.0f}, 0xFFFFFFFFu};
    }
}

VertexChannelBindings PositionColor()
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    bindings.Bind(kShaderChannelColor, 2);
    return bindings;
}

void BM_GLES2FixedFunctionDrawSetupUnchanged(benchmark::State& state)
{
    GLES2BenchContext context(2);
    if (context.device == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    GfxDeviceGLES20& device = *context.device;
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0.1f, 0, 0));
    device.SetWorldMatrix(world);
    // An untimed first setup, so that one-time work such as making the program for this state is
    // done before the loop.
    device.BeforeDrawCall(false);
    for (auto _ : state)
    {
        // A new object at the same state: the world matrix changes, the key does not.
        device.SetWorldMatrix(world);
        device.BeforeDrawCall(false);
        benchmark::ClobberMemory();
    }
    state.counters["programs"] = double(device.GetFixedFunctionProgramCount());
}
BENCHMARK(BM_GLES2FixedFunctionDrawSetupUnchanged);

void BM_GLES2RawProgramAndMatrix(benchmark::State& state)
{
    GLES2BenchContext context(2);
    if (context.device == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    // Lets the device pick and bind its program, which is then read back, so the bare calls work
    // on a program the device made.
    context.device->BeforeDrawCall(false);
    GLint program = 0;
    context.gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // A name the program lacks gives -1, and glUniformMatrix4fv ignores that location without an
    // error.
    const GLint location = context.gl.glGetUniformLocation(GLuint(program), "glstate_matrix_mvp");
    // Read through a volatile pointer so the calls stay indirect ones.
    const GLFunctions* volatile table = &context.gl;
    Matrix4x4f mvp;
    for (auto _ : state)
    {
        table->glUseProgram(GLuint(program));
        table->glUniformMatrix4fv(location, 1, GL_FALSE, mvp.GetPtr());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GLES2RawProgramAndMatrix);

void BM_GLES2DynamicVBO10kQuads(benchmark::State& state)
{
    GLES2BenchContext context(2);
    if (context.device == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    GfxDeviceGLES20& device = *context.device;
    const VertexChannelBindings bindings = PositionColor();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    std::vector<QuadVertex> source(size_t(kQuads) * 4);
    FillQuads(source.data());
    for (auto _ : state)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        // Asks for 40000 vertices and no indices, since kDrawQuads takes each four vertices as one
        // quad. The order is fixed: get the chunk, write it, release it with the count really
        // written, then draw.
        if (!vbo.GetChunk(mask, kQuads * 4, 0, kDrawQuads, &vertices, &indices))
        {
            state.SkipWithError("no chunk");
            break;
        }
        std::memcpy(vertices, source.data(), source.size() * sizeof(QuadVertex));
        vbo.ReleaseChunk(kQuads * 4, 0);
        vbo.DrawChunk(bindings);
        // Waits for the rendering itself, so both quad benchmarks time a finished frame and not
        // just the queuing of commands.
        context.gl.glFinish();
    }
}
BENCHMARK(BM_GLES2DynamicVBO10kQuads)->Unit(benchmark::kMicrosecond);

void BM_GLES2DirectBufferData10kQuads(benchmark::State& state)
{
    GLES2BenchContext context(2);
    if (context.device == nullptr)
    {
        state.SkipWithError(context.error.c_str());
        return;
    }
    GfxDeviceGLES20& device = *context.device;
    const GLFunctions& gl = context.gl;
    std::vector<QuadVertex> source(size_t(kQuads) * 4);
    FillQuads(source.data());
    std::vector<uint16_t> quadIndices(size_t(kQuads) * 6);
    for (int q = 0; q < kQuads; ++q)
    {
        const uint16_t v = uint16_t(q * 4);
        // Two triangles sharing corners 0 and 2: quad 2 has v = 8 and gives 9, 10, 8 and 10, 11,
        // 8.
        const uint16_t tri[6] = {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v};
        std::memcpy(&quadIndices[size_t(q) * 6], tri, sizeof(tri));
    }
    GLuint buffers[2] = {};
    gl.glGenBuffers(2, buffers);
    // Stays bound through the loop, so the null pointer given to glDrawElements means offset 0 in
    // this buffer.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices.size() * 2), quadIndices.data(), GL_STATIC_DRAW);
    // The same program the device would use for this state.
    device.SetVertexColorSupplied(true);
    device.BeforeDrawCall(false);
    GLint program = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    for (auto _ : state)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(source.size() * sizeof(QuadVertex)), source.data(), GL_STREAM_DRAW);
        // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind has
        // to come first.
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                                 reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glUseProgram(GLuint(program));
        gl.glDrawElements(GL_TRIANGLES, GLsizei(quadIndices.size()), GL_UNSIGNED_SHORT, nullptr);
        gl.glFinish();
    }
    // Undoes the state set by raw calls before the context tears the device down.
    gl.glDisableVertexAttribArray(0);
    gl.glDisableVertexAttribArray(1);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(2, buffers);
}
BENCHMARK(BM_GLES2DirectBufferData10kQuads)->Unit(benchmark::kMicrosecond);
} // namespace
