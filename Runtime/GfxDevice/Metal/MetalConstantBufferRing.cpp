/*
 * Hands out constant memory for draws from a small ring of buffers. A frame starts on the next
 * buffer; a layout is then begun, reserved per stage and ended before values are written and
 * bound. Advancing copies the block forward, so later writes leave the earlier draw's values
 * intact.
 */
#include "Runtime/GfxDevice/Metal/MetalConstantBufferRing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void MetalConstantBufferRing::TakeNextBuffer()
{
    m_Index = (m_Index + 1) % kBufferCount;
    // The signed difference survives counter wrap: frame 2 against completed frame 0xFFFFFFFF
    // gives 3, still in use.
    if (!m_Buffers[m_Index] || int32_t(m_BufferFrames[m_Index] - m_CompletedFrame) > 0)
    {
        m_Buffers[m_Index] = m_Device->newBufferWithLength(kBufferSize);
        if (m_Buffers[m_Index])
        {
            char label[32];
            std::snprintf(label, sizeof label, "ConstBuffer_%i", int(m_Frame));
            m_Buffers[m_Index]->label = label;
        }
    }
    m_BufferFrames[m_Index] = m_Frame;
    m_Contents = m_Buffers[m_Index] ? m_Buffers[m_Index]->contents() : nullptr;
    m_BlockStart = 0;
}

void MetalConstantBufferRing::StartFrame(uint32_t frameIndex)
{
    m_Frame = frameIndex;
    TakeNextBuffer();
    m_BlockSize = 0;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), size_t(0));
}

void MetalConstantBufferRing::BeginLayout()
{
    m_BlockStart += m_BlockSize;
    m_BlockSize = 0;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), size_t(0));
}

// Offsets follow call order: 256 bytes for stage 1, then stage 2, puts stage 2 at 256.
void MetalConstantBufferRing::Reserve(int stage, size_t size)
{
    if (stage < 0 || stage >= kStageCount)
        return;
    m_StageOffsets[stage] = m_BlockSize;
    m_BlockSize += size;
}

void MetalConstantBufferRing::EndLayout()
{
    // Rounding up to 64 (100 becomes 128) keeps every block start a multiple of 64.
    m_BlockSize = (m_BlockSize + 63) & ~size_t(63);
    if (m_BlockStart + m_BlockSize > kBufferSize)
        TakeNextBuffer();
}

void MetalConstantBufferRing::Bind(int stage, mtl::RenderCommandEncoder& encoder)
{
    if (!m_Contents)
        return;
    if (stage == 1)
        encoder.setVertexBuffer(m_Buffers[m_Index], m_BlockStart + m_StageOffsets[1], 0);
    else
        encoder.setFragmentBuffer(m_Buffers[m_Index], m_BlockStart + m_StageOffsets[2], 0);
}

void MetalConstantBufferRing::AdvanceBlock()
{
    if (m_BlockSize == 0 || !m_Contents)
        return;
    // The old buffer stays alive until the copy is done.
    std::shared_ptr<mtl::Buffer> old = m_Buffers[m_Index];
    // Taken before TakeNextBuffer can change m_Contents. Stage offsets stay the same, but
    // addresses from StageData must be fetched again afterwards.
    const uint8_t* from = m_Contents + m_BlockStart;
    size_t start = m_BlockStart + m_BlockSize;
    if (start + m_BlockSize > kBufferSize)
    {
        TakeNextBuffer();
        start = 0;
    }
    m_BlockStart = start;
    if (m_Contents)
        std::memmove(m_Contents + m_BlockStart, from, m_BlockSize);
}
