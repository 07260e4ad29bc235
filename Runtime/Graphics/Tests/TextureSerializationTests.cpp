/*
 * Writes textures to byte vectors, reads them back and compares both the streams and the resulting
 * objects. The damage tests overwrite single fields at fixed offsets and expect the read to report
 * an error and leave the texture empty; a separate test confirms the Texture2D offsets. Other
 * tests pin the declared field lists and follow image data that lies outside the stream or stays
 * in a mapped file. The in-place test swaps the graphics device and must put the recording one
 * back for the tests after it.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Tests/TextureTestDevice.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
class TextureSerializationTest : public TextureTest
{
protected:
    // A readable texture with mips, odd settings and a pattern in every byte.
    Texture2D& MakeStoredTexture(int imageCount = 1)
    {
        // Six images mean a cubemap. The cast gives both arms of the conditional the same type.
        Texture2D& texture = imageCount == 6 ? static_cast<Texture2D&>(Make<Cubemap>()) : Make<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(8, 8, kTexFormatRGB24, kTextureInitMipMap, imageCount));
        // Because 7 is odd, the byte values run through all 256 before repeating, so data shifted
        // by a few bytes or taken from the wrong level doesn't match.
        for (size_t i = 0; i < texture.GetRawImageDataSize(); ++i)
            texture.GetRawImageData()[i] = uint8_t(i * 7 + 3);
        TextureSettings& settings = texture.GetWritableSettings();
        settings.m_FilterMode = kTextureFilterTrilinear;
        settings.m_Aniso = 4;
        settings.m_MipBias = -0.5f;
        settings.m_WrapMode = kTextureWrapClamp;
        texture.SetUsageMode(3);
        texture.SetStoredColorSpace(1);
        texture.SetReadAllowed(false);
        return texture;
    }
};

// Copies the bytes because an offset into a byte vector need not be aligned for an int. The caller
// must leave four bytes after offset; nothing checks it here.
int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, &bytes[offset], 4);
    return value;
}

// Overwrites in place without changing the length, so the fields behind keep their offsets.
void WriteInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

// Field offsets in the stream of an unnamed Texture2D (the name is 4 bytes).
enum Texture2DOffset : size_t
{
    // Mip flag, readable flag and read-allowed flag take one byte each from 20 and are padded to
    // 24. After the dimension at 28 come 16 bytes of settings and two ints, 32 + 16 + 8 = 56,
    // where the data length stands, followed by the bytes themselves.
    kOffsetWidth = 4,
    kOffsetHeight = 8,
    kOffsetCompleteSize = 12,
    kOffsetFormat = 16,
    kOffsetMipMap = 20,
    kOffsetImageCount = 24,
    kOffsetDimension = 28,
    kOffsetDataLength = 56,
    kOffsetData = 60,
};

// The same for Texture3D.
enum Texture3DOffset : size_t
{
    // Depth takes the place at 12, and the padded mip flag ends at 24. The data size and 16 bytes
    // of settings follow, 24 + 4 + 16 = 44.
    k3DOffsetWidth = 4,
    k3DOffsetFormat = 16,
    k3DOffsetMipMap = 20,
    k3DOffsetDataLength = 44,
};

// Renders each top-level field as name:type:flags in stream order; a nested struct such as the
// settings shows up as one entry. Both alignment bits are masked out, so the lists built from this
// pin names, types, order and the remaining flags, but not padding.
std::vector<std::string> FieldList(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<std::string> fields;
    for (const auto& child : tree.m_Children)
        fields.push_back(child->m_Name + ":" + child->m_Type + ":" +
                         std::to_string(child->m_MetaFlag & ~uint32_t(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)));
    return fields;
}
} // namespace

TEST_F(TextureSerializationTest, Texture2DBlobRoundTripIsByteIdentical)
{
    for (int imageCount : {1, 6})
    {
        Texture2D& original = MakeStoredTexture(imageCount);
        std::vector<uint8_t> first;
        WriteObjectToVector(original, first);
        Texture2D& copy = imageCount == 6 ? static_cast<Texture2D&>(Make<Cubemap>()) : Make<Texture2D>();
        ASSERT_TRUE(ReadObjectFromVector(copy, first)) << imageCount << " images";
        std::vector<uint8_t> second;
        WriteObjectToVector(copy, second);
        // Catches a field that is written but not restored, as long as its value differs from the
        // default, hence the unusual settings in MakeStoredTexture.
        EXPECT_EQ(first, second) << imageCount << " images";

        // Equal streams alone would not reveal a field that both directions leave out, so the
        // values are also read through the getters.
        EXPECT_EQ(copy.GetImageCount(), imageCount);
        EXPECT_EQ(copy.GetDimension(), imageCount == 6 ? 4 : 2);
        ASSERT_EQ(copy.GetRawImageDataSize(), original.GetRawImageDataSize());
        EXPECT_EQ(std::memcmp(copy.GetRawImageData(), original.GetRawImageData(), copy.GetRawImageDataSize()), 0);
        EXPECT_TRUE(copy.HasMipMap());
        EXPECT_EQ(copy.GetSettings().m_FilterMode, kTextureFilterTrilinear);
        EXPECT_EQ(copy.GetSettings().m_MipBias, -0.5f);
        EXPECT_EQ(copy.GetUsageMode(), 3);
        EXPECT_EQ(copy.GetStoredColorSpace(), 1);
        EXPECT_FALSE(copy.IsReadAllowed());
        // The GL width and texel size are not among the stored fields, so reading has to derive
        // them from the width of 8.
        EXPECT_EQ(copy.GetGLWidth(), 8);
        EXPECT_FLOAT_EQ(copy.GetTexelSizeX(), 1.0f / 8.0f);
    }
}

// If a field is added or moved, this fails and points at the enum. Without it the damage cases
// could corrupt some other field and still see a refusal, for the wrong reason.
TEST_F(TextureSerializationTest, StreamOffsetsUsedByTheDamageTestsHold)
{
    Texture2D& texture = MakeStoredTexture();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(texture, bytes);
    EXPECT_EQ(ReadInt(bytes, kOffsetWidth), 8);
    EXPECT_EQ(ReadInt(bytes, kOffsetCompleteSize), texture.GetCompleteImageSize());
    EXPECT_EQ(ReadInt(bytes, kOffsetFormat), kTexFormatRGB24);
    EXPECT_EQ(bytes[kOffsetMipMap], 1);
    EXPECT_EQ(ReadInt(bytes, kOffsetImageCount), 1);
    EXPECT_EQ(ReadInt(bytes, kOffsetDimension), 2);
    // Equal only because there is one image; a cubemap stores six times the complete image size.
    EXPECT_EQ(ReadInt(bytes, kOffsetDataLength), texture.GetCompleteImageSize());
    EXPECT_EQ(bytes[kOffsetData + 1], uint8_t(1 * 7 + 3));
}

// Stored data whose length disagrees with the size, format, mips and image
// count is refused: the texture is left empty, never read past its buffer.
TEST_F(TextureSerializationTest, DamagedTexture2DDataIsRefused)
{
    // For int fields a value of -1 or +1 is added to what the stream holds, and other values
    // replace it. A case therefore can't store a literal 1 or -1 in an int field.
    struct Case
    {
        const char* what;
        bool cubemap;
        size_t offset;
        int32_t value; // written at offset (the mip flag as a byte)
    } cases[] = {
        {"data length one short", false, kOffsetDataLength, -1},
        {"data length past the stream", false, kOffsetDataLength, 1 << 20},
        {"complete image size off by one", false, kOffsetCompleteSize, +1},
        {"two images, data for one", false, kOffsetImageCount, 2},
        {"no image", false, kOffsetImageCount, 0},
        {"invalid format", false, kOffsetFormat, 15},
        {"width out of range", false, kOffsetWidth, 20000},
        {"negative height", false, kOffsetHeight, -8},
        {"mip flag without mip data", false, kOffsetMipMap, 0},
        {"2D texture of dimension 3", false, kOffsetDimension, 3},
        {"cubemap of dimension 2", true, kOffsetDimension, 2},
        {"cubemap with five faces", true, kOffsetImageCount, 5},
        {"non-square cubemap", true, kOffsetHeight, 4},
    };
    for (const Case& c : cases)
    {
        Texture2D& source = MakeStoredTexture(c.cubemap ? 6 : 1);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(source, bytes);
        // The source has mips, so writing 0 clears the flag while the data still holds the smaller
        // levels, and the length no longer fits.
        if (c.offset == kOffsetMipMap)
            bytes[kOffsetMipMap] = uint8_t(c.value);
        else if (c.value == -1 || c.value == +1)
            WriteInt(bytes, c.offset, ReadInt(bytes, c.offset) + c.value);
        else
            WriteInt(bytes, c.offset, c.value);
        // Makes the data length agree with five faces, so that the face count is the only thing
        // left to refuse.
        if (c.cubemap && c.offset == kOffsetImageCount)
            WriteInt(bytes, kOffsetDataLength, ReadInt(bytes, kOffsetCompleteSize) * 5);

        Texture2D& target = c.cubemap ? static_cast<Texture2D&>(Make<Cubemap>("damaged")) : Make<Texture2D>("damaged");
        // Cleared after the target is made, so only messages from the read count.
        Log().Clear();
        // The result is not looked at: refusal is judged by the log and by the emptied texture.
        ReadObjectFromVector(target, bytes);
        EXPECT_FALSE(Log().Empty()) << c.what << ": nothing reported";
        EXPECT_EQ(target.GetRawImageData(), nullptr) << c.what;
        EXPECT_EQ(target.GetDataWidth(), 0) << c.what;
        ColorRGBAf color;
        EXPECT_FALSE(target.GetPixels(0, 0, 1, 1, 0, &color)) << c.what;
        // Waking a refused texture must not upload anything. Both upload calls are added up
        // because the cases mix 2D textures and cubemaps.
        TextureTestDevice::ClearCalls();
        target.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D") + TextureTestDevice::CountCalls("UploadTextureCube"),
                  0)
            << c.what;
    }
}

TEST_F(TextureSerializationTest, Texture3DRoundTripAndDamagedData)
{
    Texture3D& original = Make<Texture3D>();
    ASSERT_TRUE(original.InitTexture(4, 4, 16, kTexFormatAlpha8, true));
    // With 295 bytes the values wrap after 255 and start again at 0.
    for (uint32_t i = 0; i < original.GetDataSize(); ++i)
        original.GetImageData()[i] = uint8_t(i);
    std::vector<uint8_t> first;
    WriteObjectToVector(original, first);
    Texture3D& copy = Make<Texture3D>();
    ASSERT_TRUE(ReadObjectFromVector(copy, first));
    std::vector<uint8_t> second;
    WriteObjectToVector(copy, second);
    EXPECT_EQ(first, second);
    // The levels 4x4x16, 2x2x8, 1x1x4, 1x1x2 and 1x1x1 at one byte per texel: 256 + 32 + 4 + 2 + 1
    // = 295.
    EXPECT_EQ(copy.GetDataSize(), 295u);
    EXPECT_EQ(copy.GetDepth(), 16);
    ASSERT_EQ(ReadInt(first, k3DOffsetDataLength), 295) << "offsets of the damage cases";

    // Values here always replace the stored one, unlike in the 2D cases: one short is written out
    // as 294.
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"data length one short", k3DOffsetDataLength, 294}, {"format above 9", k3DOffsetFormat, 10},
        {"width not a power of two", k3DOffsetWidth, 3},     {"width out of range", k3DOffsetWidth, 2048},
        {"mip flag without mip data", k3DOffsetMipMap, 0},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the intact stream, so damage doesn't add up.
        std::vector<uint8_t> bytes = first;
        if (c.offset == k3DOffsetMipMap)
            bytes[c.offset] = uint8_t(c.value);
        else
            WriteInt(bytes, c.offset, c.value);
        Texture3D& target = Make<Texture3D>("damaged");
        Log().Clear();
        ReadObjectFromVector(target, bytes);
        EXPECT_FALSE(Log().Empty()) << c.what;
        // Pointer and size must be reset together; a size left at 295 with no buffer would mislead
        // a caller that loops over it.
        EXPECT_EQ(target.GetImageData(), nullptr) << c.what;
        EXPECT_EQ(target.GetDataSize(), 0u) << c.what;
    }
}

// A render texture stores settings but no texels, so equal streams and a few getters cover it.
// Width and height differ, so that mixing them up would show.
TEST_F(TextureSerializationTest, RenderTextureRoundTrip)
{
    RenderTexture& original = Make<RenderTexture>();
    original.SetWidth(64);
    original.SetHeight(32);
    original.SetAntiAliasing(4);
    original.SetDepthFormat(kRTDepth16);
    original.SetColorFormat(5);
    original.GetWritableSettings().m_FilterMode = kTextureFilterPoint;
    std::vector<uint8_t> first;
    WriteObjectToVector(original, first);
    RenderTexture& copy = Make<RenderTexture>();
    ASSERT_TRUE(ReadObjectFromVector(copy, first));
    std::vector<uint8_t> second;
    WriteObjectToVector(copy, second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(copy.GetWidth(), 64);
    EXPECT_EQ(copy.GetAntiAliasing(), 4);
    EXPECT_EQ(copy.GetColorFormat(), 5);
    EXPECT_EQ(copy.GetDepthFormat(), kRTDepth16);
}

TEST_F(TextureSerializationTest, TypeTreesDeclareTheStoredFields)
{
    // The order is part of the check, since fields are stored one after another without names.
    // Changing this list means changing the stored format and the offsets above.
    const std::vector<std::string> texture2D = {
        "m_Name:string:1",
        "m_Width:int:16",
        "m_Height:int:16",
        "m_CompleteImageSize:int:16",
        "m_TextureFormat:int:1",
        "m_MipMap:bool:16",
        "m_IsReadable:bool:0",
        "m_ReadAllowed:bool:16",
        "m_ImageCount:int:16",
        "m_TextureDimension:int:1",
        "m_TextureSettings:GLTextureSettings:0",
        "m_LightmapFormat:int:0",
        "m_ColorSpace:int:0",
        "image data:TypelessData:1",
    };
    EXPECT_EQ(FieldList(Make<Texture2D>()), texture2D);
    // The cubemap's extra field comes after the image data, which is why the Texture2D offsets
    // also work for the damaged cubemaps.
    std::vector<std::string> cubemap = texture2D;
    cubemap.push_back("m_SourceTextures:vector:0");
    EXPECT_EQ(FieldList(Make<Cubemap>()), cubemap);
    EXPECT_EQ(FieldList(Make<Texture3D>()),
              (std::vector<std::string>{"m_Name:string:1", "m_Width:int:16", "m_Height:int:16", "m_Depth:int:16",
                                        "m_Format:unsigned int:16", "m_MipMap:bool:16", "m_DataSize:unsigned int:16",
                                        "m_TextureSettings:GLTextureSettings:0", "image data:TypelessData:0"}));
    EXPECT_EQ(
        FieldList(Make<RenderTexture>()),
        (std::vector<std::string>{"m_Name:string:1", "m_Width:int:0", "m_Height:int:0", "m_AntiAliasing:int:0",
                                  "m_DepthFormat:int:0", "m_ColorFormat:int:0", "m_MipMap:bool:0",
                                  "m_GenerateMips:bool:0", "m_SRGB:bool:0", "m_TextureSettings:GLTextureSettings:0"}));
}

// With a resource image selected, the image data is a (size, offset)
// reference into it and the bytes come from there.
TEST_F(TextureSerializationTest, ImageDataComesFromTheSelectedResourceImage)
{
    Texture2D& original = Make<Texture2D>();
    ASSERT_TRUE(original.InitTexture(2, 2, kTexFormatRGBA32));
    std::vector<uint8_t> stream;
    WriteObjectToVector(original, stream);
    // Cuts the stream just before the data length, so the two ints appended next stand where the
    // length and the bytes would be.
    stream.resize(kOffsetDataLength);
    // The size has to match the texture, 2 x 2 texels of 4 bytes. The offset is not 0, so a reader
    // that ignored it would return the wrong bytes.
    const int32_t size = 16, offset = 4;
    stream.insert(stream.end(), reinterpret_cast<const uint8_t*>(&size), reinterpret_cast<const uint8_t*>(&size) + 4);
    stream.insert(stream.end(), reinterpret_cast<const uint8_t*>(&offset),
                  reinterpret_cast<const uint8_t*>(&offset) + 4);

    TestSupport::TempFolder folder("texture_resource_image");
    const std::string base = folder.Join("texture_resource_image");
    // Larger than the 16 bytes used: they sit at 4 to 19, so the first expected value is 100 + 4 =
    // 104, with spare bytes on both sides.
    std::vector<uint8_t> bulk(24);
    for (size_t i = 0; i < bulk.size(); ++i)
        bulk[i] = uint8_t(100 + i);
    ASSERT_TRUE(WriteBytesToFile(bulk.data(), bulk.size(), base + ".resG"));
    OwnedResourceImages images;
    LoadResourceImages(base, images);

    StreamedBinaryRead reader;
    MemoryCacheReader source(stream);
    CacheReadCursor& cursor = reader.Init(0);
    cursor.InitRead(source, 0, stream.size());
    // The group and the selection must be set before TransferRead, because the reference is
    // resolved while the image data is being read.
    cursor.SetResourceImageGroup(images.GetGroup());
    cursor.SelectResourceImage(0);
    Texture2D& copy = Make<Texture2D>();
    copy.TransferRead(reader);
    // Had the first int been taken as the length of inline data, 16 bytes would have been read
    // with only 4 left.
    EXPECT_FALSE(cursor.IsOutOfBounds());
    cursor.EndRead();
    ASSERT_NE(copy.GetRawImageData(), nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(copy.GetRawImageData()[i], 104 + i) << i;
}

// Read from a mapped file on a device that drops texels, the image stays in
// the mapping, which the texture keeps open after the file lets it go; any
// pixel access first makes the bytes the texture's own (with the zeroed pixel
// past them), so a write never reaches the mapping.
TEST_F(TextureSerializationTest, ImageReadInPlaceOutlivesItsFileAndIsCopiedBeforeAnyPixelAccess)
{
    // The plain null device instead of the recording one, which keeps what it gets.
    TextureTestDevice::Uninstall();
    NullGfxDevice nullDevice;
    SetGfxDevice(&nullDevice);
    // The destructor also runs when an ASSERT leaves the test early. Being declared after
    // nullDevice, it is destroyed first, so the recording device is back in place before the null
    // one goes away.
    struct Restore
    {
        ~Restore() { TextureTestDevice::Install(); }
    } restore;
    Texture2D& original = MakeStoredTexture();
    std::vector<uint8_t> stream;
    WriteObjectToVector(original, stream);
    TestSupport::TempFolder folder("texture_in_place");
    const std::string path = folder.Join("texture.bin");
    ASSERT_TRUE(WriteBytesToFile(stream.data(), stream.size(), path));
    const size_t size = original.GetRawImageDataSize();
    const std::vector<uint8_t> stored(original.GetRawImageData(), original.GetRawImageData() + size);
    // Finds the image by its content. A failed search yields the stream's size, which the
    // assertion below catches before the value is used as an offset.
    const size_t dataAt =
        size_t(std::search(stream.begin(), stream.end(), stored.begin(), stored.end()) - stream.begin());
    ASSERT_LT(dataAt, stream.size());

    // The reader as the loader sets it up for a whole file: one block, in place.
    auto readWholeFile = [&stream](std::shared_ptr<MappedFileReader>& mapped,
                                   StreamedBinaryRead& reader) -> CacheReadCursor&
    {
        CacheReadCursor& cursor = reader.Init(0);
        cursor.InitReadSingleBlock(*mapped, static_cast<uint8_t*>(mapped->GetAddressOfMemory()), stream.size(), 0,
                                   stream.size());
        // Takes the address of the caller's shared_ptr, which is why mapped comes in by reference:
        // the variable has to stay alive until the transfer is done.
        reader.SetInPlaceSource(&mapped);
        return cursor;
    };

    struct Access
    {
        const char* what;
        void (*touch)(Texture2D&);
    };
    // One entry for each way to reach the pixels: a write, a read, a rebuild of the smaller levels
    // and a raw pointer. The XOR with 0xFF is certain to change the byte.
    const Access accesses[] = {
        {"SetPixel", [](Texture2D& t) { t.SetPixel(0, 1, 1, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f)); }},
        {"GetPixels",
         [](Texture2D& t)
         {
             ColorRGBAf pixels[4];
             t.GetPixels(0, 0, 2, 2, 0, pixels);
         }},
        {"RebuildMipMap", [](Texture2D& t) { t.RebuildMipMap(); }},
        {"GetRawImageData", [](Texture2D& t) { t.GetRawImageData()[0] ^= 0xFF; }},
    };
    for (const Access& access : accesses)
    {
        // Each access needs a mapping of its own, since the previous one is closed by the end of
        // its round.
        auto mapped = std::make_shared<MappedFileReader>(path);
        ASSERT_TRUE(mapped->IsMapped());
        const uint8_t* fileBytes = static_cast<const uint8_t*>(mapped->GetAddressOfMemory());
        StreamedBinaryRead reader;
        CacheReadCursor& cursor = readWholeFile(mapped, reader);
        Texture2D& copy = Make<Texture2D>();
        copy.TransferRead(reader);
        EXPECT_FALSE(cursor.IsOutOfBounds()) << access.what;
        EXPECT_EQ(cursor.EndRead(), stream.size()) << access.what;
        // One share is held here and one by the texture; had the bytes been copied during the
        // read, the count would be 1.
        EXPECT_EQ(mapped.use_count(), 2) << access.what << ": the texture keeps the mapping";

        // Observes the mapping without holding it open, so after the reset the texture's share is
        // the only one.
        std::weak_ptr<MappedFileReader> watch = mapped;
        mapped.reset();
        ASSERT_FALSE(watch.expired()) << access.what;
        // Reads through the raw address, which is valid only while the mapping lives; the
        // assertion before it therefore has to stop the test.
        ASSERT_EQ(std::memcmp(fileBytes + dataAt, stored.data(), size), 0) << access.what;

        access.touch(copy);
        EXPECT_TRUE(watch.expired()) << access.what << ": the access copied the bytes and let the file go";
        // This call is a pixel access itself, so it must follow the check that the file was let
        // go; placed earlier, it would hide an access that didn't copy.
        const uint8_t* own = copy.GetRawImageData();
        ASSERT_NE(own, nullptr) << access.what;
        // Three bytes are one RGB24 pixel, the zeroed one that the texture's own buffer has past
        // the image.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(own[size + size_t(i)], 0) << access.what << ": byte " << i << " past the image";
        // Only reading is expected to leave the bytes as they were stored; the other accesses may
        // change them.
        if (std::string(access.what) == "GetPixels")
        {
            EXPECT_EQ(std::memcmp(own, stored.data(), size), 0) << access.what;
        }
        Destroy(copy);
    }

    // Destroyed while still borrowing: the last share closes the mapping.
    auto mapped = std::make_shared<MappedFileReader>(path);
    StreamedBinaryRead reader;
    CacheReadCursor& cursor = readWholeFile(mapped, reader);
    Texture2D& copy = Make<Texture2D>();
    copy.TransferRead(reader);
    cursor.EndRead();
    std::weak_ptr<MappedFileReader> watch = mapped;
    mapped.reset();
    // No pixel has been touched yet, so the texture still borrows. Checking its bytes through
    // GetRawImageData here would copy them and end the borrowing before Destroy is tested.
    EXPECT_FALSE(watch.expired());
    Destroy(copy);
    EXPECT_TRUE(watch.expired());
}
