/*
 * Collects vertices in m_Buffer and turns them into one draw call when End runs: End supplies the
 * data, BindAttributes points the attributes at it, the device hook runs, then the draw is issued
 * and the list emptied. Vertex can call End and Begin itself when the buffer asks for a flush, so
 * a draw may happen before the caller's own End. The enabled-attribute mask is one value for the
 * whole process, and BindAttributes switches only the arrays that differ from it.
 */
#include "Runtime/GfxDevice/GLES/ImmediateModeGLES.h"

#include <algorithm>
#include <cstddef>

ImmediateModeGLES::ImmediateModeGLES(const GLFunctions& gl, const GraphicsCaps& caps, GfxDevice& device)
    : m_GL(gl),
      m_Caps(caps),
      m_Device(device)
{
    // A new drawing layer starts on a context where it has enabled nothing.
    GetGLESEnabledAttributeMask() = 0;
    // 2048 quads need 12288 indices. The highest vertex index is 2047 * 4 + 3 = 8191, so uint16_t
    // is wide enough.
    m_QuadIndices.reserve(kIndexTableQuads * 6);
    for (int q = 0; q < kIndexTableQuads; ++q)
    {
        // Quad 1 has v = 4 and yields 5, 6, 4 and 6, 7, 4.
        const uint16_t v = uint16_t(q * 4);
        const uint16_t triangles[6] = {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v};
        m_QuadIndices.insert(m_QuadIndices.end(), triangles, triangles + 6);
    }
}

uint32_t& GetGLESEnabledAttributeMask()
{
    static uint32_t mask = 0;
    return mask;
}

void ImmediateModeGLES::Begin(GfxImmediatePrimitive primitive)
{
    m_Buffer.Begin(primitive);
}

void ImmediateModeGLES::Vertex(float x, float y, float z)
{
    // The check comes before the vertex is stored, so the vertex that triggers a flush becomes the
    // first one of the next piece.
    if (m_Buffer.NeedsFlushBeforeVertex())
    {
        const GfxImmediatePrimitive primitive = m_Buffer.GetPrimitive();
        End();
        Begin(primitive);
    }
    m_Buffer.Vertex(x, y, z);
}

// glVertexAttribPointer captures the current GL_ARRAY_BUFFER binding, so End must bind the right
// buffer, or 0, before calling this.
void ImmediateModeGLES::BindAttributes(const uint8_t* base)
{
    const GLsizei stride = sizeof(ImmediateModeVertex);
    uint32_t used = 0;
    auto bind = [&](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset)
    {
        // base is null when the vertices are in a buffer: the pointer is then an offset.
        m_GL.glVertexAttribPointer(index, size, type, normalized, stride,
                                   reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(base) + offset));
        used |= 1u << index;
    };
    bind(kImmediateAttribPosition, 3, GL_FLOAT, GL_FALSE, offsetof(ImmediateModeVertex, position));
    bind(kImmediateAttribNormal, 3, GL_FLOAT, GL_FALSE, offsetof(ImmediateModeVertex, normal));
    // Colours are four bytes; normalizing makes 255 arrive in the shader as 1.0.
    bind(kImmediateAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImmediateModeVertex, color));
    // Both the unit count and the attribute count limit the loop: with maxAttributes 8, units 0 to
    // 4 fit, at indices 3 to 7.
    const int units = std::min(int(ImmediateModeVertex::kTexCoordUnits), m_Caps.maxTexUnits);
    for (int unit = 0; unit < units && kImmediateAttribTexCoord0 + unit < m_Caps.maxAttributes; ++unit)
        bind(GLuint(kImmediateAttribTexCoord0 + unit), 3, GL_FLOAT, GL_FALSE,
             offsetof(ImmediateModeVertex, texCoords) + size_t(unit) * sizeof(float) * 3);
    // With bits 0 to 3 used and bits 0, 1 and 4 in the mask, this enables 2 and 3, disables 4 and
    // leaves the rest alone.
    for (GLuint index = 0; index < 32; ++index)
    {
        const uint32_t bit = 1u << index;
        if ((used & bit) != 0 && (GetGLESEnabledAttributeMask() & bit) == 0)
            m_GL.glEnableVertexAttribArray(index);
        else if ((used & bit) == 0 && (GetGLESEnabledAttributeMask() & bit) != 0)
            m_GL.glDisableVertexAttribArray(index);
    }
    GetGLESEnabledAttributeMask() = used;
}

void ImmediateModeGLES::End(bool issue)
{
    const std::vector<ImmediateModeVertex>& vertices = m_Buffer.GetVertices();
    const int count = int(vertices.size());
    if (count == 0)
        return;
    const GfxImmediatePrimitive primitive = m_Buffer.GetPrimitive();
    // A negative count drops the vertices before any GL call is made.
    const int primitives = GetImmediatePrimitiveCount(primitive, count);
    if (primitives < 0)
    {
        m_Buffer.ClearVertices();
        return;
    }

    const uint8_t* base = nullptr;
    if (m_Caps.useClientMemoryForDynamicVertices)
    {
        // Buffer 0 must be bound here, or GL would read the client address as an offset into the
        // bound buffer.
        m_GL.glBindBuffer(GL_ARRAY_BUFFER, 0);
        base = reinterpret_cast<const uint8_t*>(vertices.data());
    }
    else
    {
        if (m_StreamBuffer == 0)
            m_GL.glGenBuffers(1, &m_StreamBuffer);
        m_GL.glBindBuffer(GL_ARRAY_BUFFER, m_StreamBuffer);
        m_GL.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(ImmediateModeVertex)), vertices.data(),
                          GL_STREAM_DRAW);
    }
    if (primitive == kImmediateQuads)
    {
        if (m_QuadElementBuffer == 0)
        {
            // Uploads the first 6144 indices of the table, enough for 4096 vertices, once; later
            // quad draws only bind the buffer.
            m_GL.glGenBuffers(1, &m_QuadElementBuffer);
            m_GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadElementBuffer);
            m_GL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, kElementBufferQuads * 6 * sizeof(uint16_t), m_QuadIndices.data(),
                              GL_STATIC_DRAW);
        }
        else
        {
            m_GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadElementBuffer);
        }
    }
    BindAttributes(base);
    m_Device.BeforeDrawCall(true);

    if (issue)
    {
        switch (primitive)
        {
        case kImmediateTriangles:
            m_GL.glDrawArrays(GL_TRIANGLES, 0, count);
            break;
        case kImmediateTriangleStrip:
            m_GL.glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
            break;
        case kImmediateQuads:
            // Each quad turns 4 vertices into 6 indices, so 8 vertices give 12. The null pointer
            // is offset 0 in the bound element buffer.
            m_GL.glDrawElements(GL_TRIANGLES, count / 2 * 3, GL_UNSIGNED_SHORT, nullptr);
            break;
        default:
            m_GL.glDrawArrays(GL_LINES, 0, count);
            break;
        }
    }
    m_Device.GetRunningStats().AddDrawCall(primitives, count);

    // Left bound, these buffers would turn client pointers passed by later GL code into offsets.
    m_GL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Cleared only after the draw, because in client-memory mode the draw reads straight from this
    // list.
    m_Buffer.ClearVertices();
}

void ImmediateModeGLES::Invalidate()
{
    // Deleting needs the context that owns the buffers to be current.
    if (m_QuadElementBuffer != 0)
        m_GL.glDeleteBuffers(1, &m_QuadElementBuffer);
    if (m_StreamBuffer != 0)
        m_GL.glDeleteBuffers(1, &m_StreamBuffer);
    m_QuadElementBuffer = 0;
    m_StreamBuffer = 0;
    GetGLESEnabledAttributeMask() = 0;
    m_Buffer.Reset();
}

void ImmediateModeGLES::ForgetGLObjects()
{
    // Zero names make the next End generate the buffers again and upload the quad indices anew.
    m_QuadElementBuffer = 0;
    m_StreamBuffer = 0;
    GetGLESEnabledAttributeMask() = 0;
    m_Buffer.Reset();
}
