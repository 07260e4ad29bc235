#pragma once

// Uniform blocks of ES 3 programs: one GL uniform buffer per block name and
// size, shared by every program that declares that block. Values are written
// into a CPU copy, compared first, and a changed buffer is uploaded once, just
// before the next draw that uses it. Main thread only.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class ConstantBuffersGLES
{
public:
    struct Buffer
    {
        GLuint glName = 0;
        std::vector<uint8_t> data;
        bool dirty = true;
    };

    ConstantBuffersGLES() = default;
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    // The buffer of the block, made (zero-filled) on first request.
    Buffer& Get(ShaderPropertyID name, int size);
    // Copies the bytes in at offset (clipped to the buffer); only a change marks it dirty.
    void Write(Buffer& buffer, int offset, const void* bytes, int count);
    // The coming draw reads the buffer at the binding point.
    void Use(Buffer& buffer, int bindingPoint);
    // Uploads the used buffers that changed and binds each to its point
    // when another buffer is bound there; then forgets the used list.
    void Flush(const GLFunctions& gl);

    // The binding points' state is unknown (bindings are made again).
    void ForgetBindings() { m_Bound.clear(); }
    // After a lost context: names forgotten, never deleted; contents re-uploaded.
    void ForgetGLObjects();
    void DeleteGLObjects(const GLFunctions& gl);

    size_t GetBufferCount() const { return m_Buffers.size(); }
    // glBufferData uploads made so far.
    uint64_t GetUploadCount() const { return m_Uploads; }

private:
    std::map<std::pair<ShaderPropertyID, int>, Buffer> m_Buffers;
    std::vector<std::pair<Buffer*, int>> m_Used;
    std::vector<GLuint> m_Bound;
    uint64_t m_Uploads = 0;
};

// The store of the device that draws with uniform blocks (null for others).
ConstantBuffersGLES*& ActiveConstantBuffersGLES();
