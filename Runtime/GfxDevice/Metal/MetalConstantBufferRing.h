#pragma once

// Per-draw constants of the Metal back end: every draw gets its own block in
// one of four 512 KiB buffers, which starts as a copy of the previous draw's
// block so only changed values need writing. A buffer is taken again only
// once the frame that last used it is complete; otherwise it is replaced.

#include "Host/Metal/MetalHost.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class MetalConstantBufferRing
{
public:
    static constexpr size_t kBufferSize = 0x80000;
    static constexpr int kBufferCount = 4;
    static constexpr int kStageCount = 6;

    explicit MetalConstantBufferRing(std::shared_ptr<mtl::Device> device)
        : m_Device(std::move(device))
    {
    }

    void StartFrame(uint32_t frameIndex);
    void SetCompletedFrame(uint32_t frameIndex) { m_CompletedFrame = frameIndex; }
    void BeginLayout();
    void Reserve(int stage, size_t size);
    void EndLayout();
    // Stage 1 binds vertex buffer 0, any other stage fragment buffer 0 at stage 2's offset.
    void Bind(int stage, mtl::RenderCommandEncoder& encoder);
    void AdvanceBlock();

    // Where a stage's values go in the current block (null without a buffer).
    uint8_t* StageData(int stage) { return m_Contents ? m_Contents + m_BlockStart + m_StageOffsets[stage] : nullptr; }
    size_t BlockStart() const { return m_BlockStart; }
    size_t BlockSize() const { return m_BlockSize; }
    size_t StageOffset(int stage) const { return m_StageOffsets[stage]; }
    int BufferIndex() const { return m_Index; }
    const std::shared_ptr<mtl::Buffer>& CurrentBuffer() const { return m_Buffers[m_Index]; }

private:
    void TakeNextBuffer();

    std::shared_ptr<mtl::Device> m_Device;
    std::shared_ptr<mtl::Buffer> m_Buffers[kBufferCount];
    uint32_t m_BufferFrames[kBufferCount] = {};
    int m_Index = kBufferCount - 1;
    uint8_t* m_Contents = nullptr;
    size_t m_BlockStart = 0;
    size_t m_BlockSize = 0;
    size_t m_StageOffsets[kStageCount] = {};
    uint32_t m_Frame = 0;
    uint32_t m_CompletedFrame = 0;
};
