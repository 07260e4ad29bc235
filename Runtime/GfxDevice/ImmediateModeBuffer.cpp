/*
 * Collects immediate-mode vertices on the CPU: attribute calls overwrite one template vertex, and
 * each position call appends a copy of it, so attributes carry over until they are set again.
 * Begin empties the list but leaves the template alone. Nothing is drawn here, so a caller has to
 * ask whether a flush is due before it stores the next vertex.
 */
#include "Runtime/GfxDevice/ImmediateModeBuffer.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
uint32_t PackComponent(float value)
{
    // The cast drops the fraction: 0.5 gives 127.5, stored as 127.
    return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}
} // namespace

ImmediateModeBuffer::ImmediateModeBuffer()
{
    Reset();
}

void ImmediateModeBuffer::Begin(GfxImmediatePrimitive primitive)
{
    m_Primitive = primitive;
    m_Vertices.clear();
}

bool ImmediateModeBuffer::NeedsFlushBeforeVertex() const
{
    const size_t count = m_Vertices.size();
    if (count < kFlushVertexCount)
        return false;
    const size_t boundary = m_Primitive == kImmediateTriangles ? 3 : 4;
    // Past the threshold the cut waits for a whole primitive: triangles flush at 2046, since 2044
    // is no multiple of 3.
    return count % boundary == 0;
}

void ImmediateModeBuffer::Vertex(float x, float y, float z)
{
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    m_Vertices.push_back(m_Current);
}

void ImmediateModeBuffer::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeBuffer::Color(float r, float g, float b, float a)
{
    m_Current.color = PackComponent(r) | (PackComponent(g) << 8) | (PackComponent(b) << 16) | (PackComponent(a) << 24);
}

void ImmediateModeBuffer::TexCoordAll(float x, float y, float z)
{
    for (float* uv : m_Current.texCoords)
    {
        uv[0] = x;
        uv[1] = y;
        uv[2] = z;
    }
}

void ImmediateModeBuffer::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= ImmediateModeVertex::kTexCoordUnits)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeBuffer::Reset()
{
    m_Vertices.clear();
    // Leaves the template transparent black until Color is called.
    std::memset(&m_Current, 0, sizeof(m_Current));
}

int GetImmediatePrimitiveCount(GfxImmediatePrimitive primitive, int vertexCount)
{
    switch (primitive)
    {
    case kImmediateTriangles:
        return vertexCount / 3;
    case kImmediateTriangleStrip:
        return vertexCount - 2;
    case kImmediateQuads:
        // A quad counts as two triangles, so 4 vertices give 2.
        return vertexCount / 2;
    case kImmediateLines:
        return vertexCount / 2;
    default:
        return -1;
    }
}
