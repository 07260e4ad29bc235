/*
 * Keeps CPU copies of uniform blocks and brings their GL buffers up to date before a draw. The
 * order for a draw is Get, Write for the values, Use for the binding point, then Flush. The used
 * list holds pointers into the buffer map, whose nodes do not move when others are added.
 */
#include "Runtime/GfxDevice/GLES/ConstantBuffersGLES.h"

#include <algorithm>
#include <cstring>

ConstantBuffersGLES::Buffer& ConstantBuffersGLES::Get(ShaderPropertyID name, int size)
{
    Buffer& buffer = m_Buffers[{name, size}];
    if (buffer.data.size() != size_t(std::max(size, 0)))
        buffer.data.assign(size_t(std::max(size, 0)), 0);
    return buffer;
}

void ConstantBuffersGLES::Write(Buffer& buffer, int offset, const void* bytes, int count)
{
    if (offset < 0 || count <= 0 || size_t(offset) >= buffer.data.size())
        return;
    // Writing 8 bytes at offset 12 of a 16-byte buffer copies 4.
    count = std::min(count, int(buffer.data.size()) - offset);
    uint8_t* at = buffer.data.data() + offset;
    if (std::memcmp(at, bytes, size_t(count)) == 0)
        return;
    std::memcpy(at, bytes, size_t(count));
    buffer.dirty = true;
}

void ConstantBuffersGLES::Use(Buffer& buffer, int bindingPoint)
{
    if (bindingPoint >= 0)
        m_Used.emplace_back(&buffer, bindingPoint);
}

void ConstantBuffersGLES::Flush(const GLFunctions& gl)
{
    for (const auto& [buffer, point] : m_Used)
    {
        if (buffer->glName == 0)
        {
            gl.glGenBuffers(1, &buffer->glName);
            // A new GL buffer has no storage yet, so it needs an upload even if the CPU copy did
            // not change.
            buffer->dirty = true;
        }
        if (buffer->dirty)
        {
            gl.glBindBuffer(GL_UNIFORM_BUFFER, buffer->glName);
            gl.glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(buffer->data.size()), buffer->data.data(), GL_DYNAMIC_DRAW);
            gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);
            buffer->dirty = false;
            ++m_Uploads;
        }
        // Points not seen before start at 0, which differs from a generated buffer name, so their
        // first use binds.
        if (size_t(point) >= m_Bound.size())
            m_Bound.resize(size_t(point) + 1, 0);
        if (m_Bound[size_t(point)] != buffer->glName)
        {
            gl.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(point), buffer->glName);
            m_Bound[size_t(point)] = buffer->glName;
        }
    }
    m_Used.clear();
}

void ConstantBuffersGLES::ForgetGLObjects()
{
    for (auto& entry : m_Buffers)
    {
        // The data stays, so the next Flush can recreate the buffer with the same contents.
        entry.second.glName = 0;
        entry.second.dirty = true;
    }
    m_Used.clear();
    m_Bound.clear();
}

void ConstantBuffersGLES::DeleteGLObjects(const GLFunctions& gl)
{
    for (auto& entry : m_Buffers)
        if (entry.second.glName != 0)
            gl.glDeleteBuffers(1, &entry.second.glName);
    m_Buffers.clear();
    m_Used.clear();
    m_Bound.clear();
}

ConstantBuffersGLES*& ActiveConstantBuffersGLES()
{
    static ConstantBuffersGLES* store = nullptr;
    return store;
}
