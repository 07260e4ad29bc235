#pragma once

// The CPU side of immediate-mode drawing that every device shares: the
// current vertex template the attribute calls write, the vertex list, and the
// rule that a long primitive is drawn in pieces of about 2044 vertices cut at
// a primitive boundary.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <vector>

class ImmediateModeBuffer
{
public:
    enum
    {
        // A list this long is drawn before the next vertex once it ends a primitive.
        kFlushVertexCount = 2044,
    };

    ImmediateModeBuffer();

    // Stores the primitive and empties the list.
    void Begin(GfxImmediatePrimitive primitive);
    // True when the list must be drawn before another vertex is stored: it
    // holds kFlushVertexCount or more vertices ending a primitive (a multiple
    // of 3 for triangles, of 4 otherwise).
    bool NeedsFlushBeforeVertex() const;
    // Stores the position in the template and appends the template.
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    // Each component clamped to [0, 1], times 255, truncated; R in the lowest byte.
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    // Logs "Invalid unit for texcoord" and changes nothing for a unit above 7.
    void TexCoord(int unit, float x, float y, float z);

    GfxImmediatePrimitive GetPrimitive() const { return m_Primitive; }
    const std::vector<ImmediateModeVertex>& GetVertices() const { return m_Vertices; }
    const ImmediateModeVertex& GetCurrentVertex() const { return m_Current; }
    void ClearVertices() { m_Vertices.clear(); }
    // Empties the list and zeroes the template.
    void Reset();

private:
    GfxImmediatePrimitive m_Primitive = kImmediateTriangles;
    ImmediateModeVertex m_Current;
    std::vector<ImmediateModeVertex> m_Vertices;
};

// The draw a primitive's n vertices make: its primitive count, or -1 for a
// primitive immediate mode does not draw.
int GetImmediatePrimitiveCount(GfxImmediatePrimitive primitive, int vertexCount);
