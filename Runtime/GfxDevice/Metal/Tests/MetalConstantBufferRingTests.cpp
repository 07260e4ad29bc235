/*
 * Runs the constant buffer ring against a device that records encoder calls as text and counts the
 * objects it creates. A frame is started first, then a layout reserves bytes per stage between
 * BeginLayout and EndLayout, and after that block offsets are read, data is written or the block
 * is bound. The tests follow a block through advancing, wrapping into another buffer and reuse of
 * a buffer by a later frame.
 */
#include "Runtime/GfxDevice/Metal/MetalConstantBufferRing.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MetalConstantBufferRing, BlocksAreLaidOutPerStageAndRoundedTo64)
{
    auto device = std::make_shared<mtl::Device>();
    MetalConstantBufferRing ring(device);
    ring.StartFrame(1);
    EXPECT_EQ(ring.CurrentBuffer()->label, "ConstBuffer_1");
    ring.BeginLayout();
    ring.Reserve(1, 100);
    ring.Reserve(2, 40);
    ring.EndLayout();
    EXPECT_EQ(ring.BlockStart(), 0u);
    EXPECT_EQ(ring.StageOffset(1), 0u);
    EXPECT_EQ(ring.StageOffset(2), 100u);
    // Stages pack tightly at 0 and 100, which makes 140 bytes; the total is then rounded up to a
    // multiple of 64, giving 192.
    EXPECT_EQ(ring.BlockSize(), 192u);

    std::memcpy(ring.StageData(2), "fog!", 4);
    ring.AdvanceBlock();
    // The next draw's block starts as a copy of this one.
    EXPECT_EQ(ring.BlockStart(), 192u);
    EXPECT_EQ(std::memcmp(ring.StageData(2), "fog!", 4), 0);
    // A new layout starts after the current block.
    ring.BeginLayout();
    ring.Reserve(1, 64);
    ring.EndLayout();
    // The copied block starts at 192 and is 192 bytes long, so the new layout lands at 384.
    EXPECT_EQ(ring.BlockStart(), 384u);
}

TEST(MetalConstantBufferRing, WrapAt512KiBCopiesIntoTheNextBuffer)
{
    auto device = std::make_shared<mtl::Device>();
    MetalConstantBufferRing ring(device);
    ring.StartFrame(1);
    ring.BeginLayout();
    ring.Reserve(1, 4096);
    ring.EndLayout();
    const int blocks = int(MetalConstantBufferRing::kBufferSize / 4096);
    // The first block already sits at 0, so 127 steps reach the last of the 128 blocks, at 127 *
    // 4096.
    for (int i = 0; i < blocks - 1; ++i)
        ring.AdvanceBlock();
    EXPECT_EQ(ring.BlockStart(), MetalConstantBufferRing::kBufferSize - 4096);
    auto first = ring.CurrentBuffer();
    std::memcpy(ring.StageData(1), "last", 4);
    ring.AdvanceBlock();
    EXPECT_NE(ring.CurrentBuffer(), first);
    EXPECT_EQ(ring.BlockStart(), 0u);
    EXPECT_EQ(std::memcmp(ring.StageData(1), "last", 4), 0) << "the block still begins as a copy";
}

TEST(MetalConstantBufferRing, BuffersAreReusedOnlyAfterTheirFrameCompleted)
{
    auto device = std::make_shared<mtl::Device>();
    MetalConstantBufferRing ring(device);
    std::shared_ptr<mtl::Buffer> byFrame[9];
    for (uint32_t f = 1; f <= 4; ++f)
    {
        ring.StartFrame(f);
        byFrame[f] = ring.CurrentBuffer();
    }
    // Frame 5 takes slot of frame 1 again: frame 1 not complete, so a new buffer.
    ring.StartFrame(5);
    EXPECT_NE(ring.CurrentBuffer(), byFrame[1]);
    EXPECT_EQ(ring.CurrentBuffer()->label, "ConstBuffer_5");
    // Frame 6 takes frame 2's slot after frame 3 completed: the buffer is kept.
    ring.SetCompletedFrame(3);
    ring.StartFrame(6);
    EXPECT_EQ(ring.CurrentBuffer(), byFrame[2]);
    // Five buffers serve six frames: one each for frames 1 to 4, the replacement in frame 5, and
    // none for frame 6.
    EXPECT_EQ(device->createdCount("buffer"), 5);

    // Binding: vertex buffer 0 and fragment buffer 0 at their stage offsets.
    mtl::TextureDescriptor desc;
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0] = std::make_shared<mtl::RenderPassColorAttachmentDescriptor>();
    pass.colorAttachments[0]->texture = device->newTextureWithDescriptor(desc);
    auto encoder = device->newCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(pass);
    ring.BeginLayout();
    ring.Reserve(1, 64);
    ring.Reserve(2, 64);
    ring.EndLayout();
    // Drops the entries recorded during setup so that the comparison sees the two binds alone.
    device->trace().clear();
    ring.Bind(1, *encoder);
    ring.Bind(2, *encoder);
    // The reused buffer still carries its label from frame 2 although frame 6 is current.
    const std::vector<std::string> expected = {"setVertexBuffer ConstBuffer_2 offset=0 index=0",
                                               "setFragmentBuffer ConstBuffer_2 offset=64 index=0"};
    EXPECT_EQ(device->trace(), expected);
}
