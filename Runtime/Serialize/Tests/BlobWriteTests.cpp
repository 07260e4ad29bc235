#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Serialize/FieldNameConversion.h"

namespace
{
int64_t OffsetAt(const std::vector<uint8_t>& buffer, size_t at)
{
    int64_t value;
    std::memcpy(&value, buffer.data() + at, 8);
    return value;
}
} // namespace

TEST(BlobWriterTest, NullPointerWritesZeroAndOpensNoBlock)
{
    std::vector<uint8_t> buffer;
    BlobWriter writer(buffer, 0, -2);
    writer.Push(16, nullptr, 8);
    std::memset(buffer.data(), 0xFF, buffer.size());
    OffsetPointerRecord record;
    writer.BeginOffsetPointer(false, record, 8);
    EXPECT_FALSE(writer.ShouldOpenBlock());
    EXPECT_EQ(0, OffsetAt(buffer, 0));
    EXPECT_EQ(0, OffsetAt(buffer, 8)) << "debug slot";
    EXPECT_EQ(OffsetPointerRecord::kNull, record.location);
    EXPECT_EQ(OffsetPointerRecord::kNull, record.targetStart);
    EXPECT_EQ(OffsetPointerRecord::kNull, record.bufferSize);
    EXPECT_EQ(16u, writer.Top().writePosition);
    EXPECT_EQ(16u, buffer.size());
}

TEST(BlobWriterTest, PushAlignsAndZeroFillsTheGap)
{
    std::vector<uint8_t> buffer(20, 0xEE);
    BlobWriter writer(buffer, 0, -2);
    writer.Push(8, nullptr, 16);
    EXPECT_EQ(32u, writer.Top().start);
    ASSERT_EQ(40u, buffer.size());
    for (size_t i = 20; i < 40; i++)
        EXPECT_EQ(0, buffer[i]) << i;
}

TEST(BlobWriterTest, PointerStoresTheDistanceToItsTarget)
{
    std::vector<uint8_t> buffer;
    BlobWriter writer(buffer, 0, -2);
    EXPECT_TRUE(writer.HasDebugPointers());
    writer.Push(4, nullptr, 8);
    writer.WriteScalar(uint32_t(7));
    writer.Pop();
    writer.Push(24, nullptr, 8); // a structure: one int, padding, a pointer at 8
    writer.WriteScalar(uint32_t(1));
    writer.Top().writePosition = 8;
    OffsetPointerRecord record;
    writer.BeginOffsetPointer(true, record, 8);
    EXPECT_TRUE(writer.ShouldOpenBlock());
    EXPECT_EQ(16u, record.location);
    EXPECT_EQ(32u, record.targetStart);
    EXPECT_EQ(16, OffsetAt(buffer, 16));
    writer.Push(4, nullptr, 8);
    EXPECT_EQ(record.targetStart, writer.Top().start);
    writer.Pop();
    writer.EndOffsetPointer(record, 8);

    // The pointer opens a 24-byte block: its target follows the whole block.
    std::vector<uint8_t> second;
    BlobWriter other(second, 0, -2);
    other.Push(24, nullptr, 8);
    other.BeginOffsetPointer(true, record, 8);
    EXPECT_EQ(24, OffsetAt(second, 0));
}

TEST(FieldNameConversionTest, OldNamesAreKeptOncePerClassAndNewName)
{
    RegisterFieldNameConversion("Camera", "is ortho graphic", "orthographic");
    RegisterFieldNameConversion("Camera", "is ortho graphic", "orthographic");
    RegisterFieldNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterFieldNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    const auto* camera = GetFieldNameConversions("Camera", "orthographic");
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(1u, camera->size());
    // Keys compare as strings, not pointers.
    std::string key = "MeshFilter";
    const auto* mesh = GetFieldNameConversions(key.c_str(), "m_Mesh");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1u, mesh->count("m_LodMesh"));
    EXPECT_EQ(nullptr, GetFieldNameConversions("Camera", "m_Mesh"));
    CleanupFieldNameConversions();
    EXPECT_EQ(nullptr, GetFieldNameConversions("Camera", "orthographic"));
}
