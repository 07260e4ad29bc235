#pragma once

// Immediate-mode drawing on OpenGL ES: the vertices collected between Begin
// and End are streamed (from client memory or a streaming buffer, as the
// capability record says) and drawn with one call; quads are drawn as
// indexed triangles through a static element buffer made on first use. A
// long primitive is drawn in pieces of about 2044 vertices, cut at a
// primitive boundary. Each draw goes through the device's BeforeDrawCall and
// is counted in its statistics.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeBuffer.h"

#include <vector>

enum
{
    // Vertex attributes of immediate-mode vertices; texture unit u uses u + 3.
    kImmediateAttribPosition = 0,
    kImmediateAttribColor = 1,
    kImmediateAttribNormal = 2,
    kImmediateAttribTexCoord0 = 3,
};

// Vertex attributes enabled in the context, shared by every GL draw path
// (immediate mode and vertex buffers) so each knows what the other left on.
uint32_t& GetGLESEnabledAttributeMask();

class ImmediateModeGLES
{
public:
    enum
    {
        // Quads the element buffer holds (of the 2048 in the index table).
        kElementBufferQuads = 1024,
        kIndexTableQuads = 2048,
    };

    // Borrows all three for its lifetime.
    ImmediateModeGLES(const GLFunctions& gl, const GraphicsCaps& caps, GfxDevice& device);

    void Begin(GfxImmediatePrimitive primitive);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z) { m_Buffer.Normal(x, y, z); }
    void Color(float r, float g, float b, float a) { m_Buffer.Color(r, g, b, a); }
    void TexCoordAll(float x, float y, float z) { m_Buffer.TexCoordAll(x, y, z); }
    void TexCoord(int unit, float x, float y, float z) { m_Buffer.TexCoord(unit, x, y, z); }
    // Without issue everything but the draw call itself happens.
    void End(bool issue = true);

    // Deletes the GL buffers (they are made again when needed), empties the
    // list and zeroes the current vertex.
    void Invalidate();
    // After a lost context: the GL names are forgotten, never deleted.
    void ForgetGLObjects();

    const ImmediateModeBuffer& GetBuffer() const { return m_Buffer; }
    // Quad q with first vertex v = 4q: triangles (v+1, v+2, v), (v+2, v+3, v).
    const std::vector<uint16_t>& GetQuadIndexTable() const { return m_QuadIndices; }

private:
    void BindAttributes(const uint8_t* base);

    const GLFunctions& m_GL;
    const GraphicsCaps& m_Caps;
    GfxDevice& m_Device;
    ImmediateModeBuffer m_Buffer;
    std::vector<uint16_t> m_QuadIndices;
    GLuint m_QuadElementBuffer = 0;
    GLuint m_StreamBuffer = 0;
};
