/*
 * Checks how side files next to a serialized file are found, loaded and read through a cursor.
 * Each test clears its own base name, writes one side file, loads the images and looks at the
 * slots directly or through a StreamedBinaryRead. For the reads, the cursor is started on a
 * hand-built stream, then given the image group, then a selected slot; that selection decides how
 * the next bytes are understood.
 */
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace SerializeTests;

namespace
{
std::string FreshBase(const char* name)
{
    // The folder is shared by the tests of one process, so every test must pass a different name.
    // Side files under that name are removed because a leftover would fill a slot that the test
    // expects to be null; a failed remove of an absent file is ignored.
    static const TestSupport::TempFolder folder("ser_images");
    const std::string base = folder.Join(name);
    for (const char* ext : {".resG", ".res", ".resS"})
        std::remove((base + ext).c_str());
    return base;
}
} // namespace

TEST(ResourceImageTest, OnlyExistingSideFilesFillTheirSlotsAndStreamedOnesStayUnread)
{
    const std::string base = FreshBase("ser_images_a");
    const std::vector<uint8_t> streamed(64, 0x11);
    ASSERT_TRUE(WriteBytesToFile(streamed.data(), streamed.size(), base + ".resS"));
    OwnedResourceImages images;
    LoadResourceImages(base, images);
    const ResourceImageGroup group = images.GetGroup();
    EXPECT_EQ(nullptr, group.resourceImages[0]);
    EXPECT_EQ(nullptr, group.resourceImages[1]);
    ASSERT_NE(nullptr, group.resourceImages[2]);
    EXPECT_TRUE(group.resourceImages[2]->IsStreamed());
    EXPECT_EQ(nullptr, group.resourceImages[2]->GetData()) << "no byte of a streamed image is read";
    EXPECT_EQ(base + ".resS", group.resourceImages[2]->GetPath());
}

TEST(ResourceImageTest, SelectedImageSuppliesReferencedBytesAndTheSelectionClears)
{
    const std::string base = FreshBase("ser_images_b");
    const std::vector<uint8_t> bulk = {0, 1, 2, 3, 10, 20, 30, 40};
    ASSERT_TRUE(WriteBytesToFile(bulk.data(), bulk.size(), base + ".resG"));
    OwnedResourceImages images;
    LoadResourceImages(base, images);
    ASSERT_NE(nullptr, images.images[0]);
    EXPECT_EQ(8u, images.images[0]->GetSize());

    // Stream: a (size, offset) reference, then an ordinary count-prefixed vector.
    Bytes stream;
    // The first two words are size 4 and offset 4, which pick bytes 4 to 7 of the .resG file: 10,
    // 20, 30, 40. Then come count 1, the byte 7 and three zero bytes of padding, 16 bytes in
    // total.
    stream.I32(4).I32(4).I32(1).U8(7).Pad4();
    StreamedBinaryRead reader;
    MemoryCacheReader source(stream.data);
    CacheReadCursor& cursor = reader.Init(0);
    // The length is passed here, so the stream must be complete before this call.
    cursor.InitRead(source, 0, stream.data.size());
    cursor.SetResourceImageGroup(images.GetGroup());
    cursor.SelectResourceImage(0);
    std::vector<uint8_t> fromImage;
    reader.Transfer(fromImage, "data");
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 40}), fromImage);
    EXPECT_FALSE(cursor.HasResourceImageSelection());
    std::vector<uint8_t> inline_;
    // With the selection gone, the same call now takes a count and bytes from the stream itself.
    reader.Transfer(inline_, "data");
    EXPECT_EQ(std::vector<uint8_t>{7}, inline_);
    EXPECT_FALSE(cursor.IsOutOfBounds());
    cursor.EndRead();
}

TEST(ResourceImageTest, StreamedReferenceKeepsOffsetAndSizeAndUnselectedLookupsReport)
{
    const std::string base = FreshBase("ser_images_c");
    const std::vector<uint8_t> streamed(16, 0);
    ASSERT_TRUE(WriteBytesToFile(streamed.data(), streamed.size(), base + ".resS"));
    OwnedResourceImages images;
    LoadResourceImages(base, images);

    Bytes stream;
    // Size 12 at offset 4 ends exactly at byte 16, the length of the .resS file.
    stream.I32(12).I32(4);
    StreamedBinaryRead reader;
    MemoryCacheReader source(stream.data);
    CacheReadCursor& cursor = reader.Init(0);
    cursor.InitRead(source, 0, stream.data.size());
    cursor.SetResourceImageGroup(images.GetGroup());
    cursor.SelectResourceImage(2);
    // The pointer is fetched while slot 2 is still selected and is used after the reference has
    // been read.
    const ResourceImage* selected = cursor.GetSelectedResourceImage();
    uint32_t size = 0, offset = 0;
    reader.ReadResourceImageReference(size, offset);
    EXPECT_EQ(12u, size);
    EXPECT_EQ(4u, offset);
    EXPECT_EQ(base + ".resS", selected->GetPath());

    LogCapture log;
    EXPECT_EQ(nullptr, GetResourceImageDataAt(cursor, 0, 4));
    EXPECT_TRUE(log.Contains("Resource image for 'MemoryStream' couldn't be loaded!"));
    cursor.EndRead();
}
