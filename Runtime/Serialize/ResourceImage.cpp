/*
 * Loads the side files found beside a serialized file and hands out range-checked pointers into
 * their bytes. LoadResourceImages fills an OwnedResourceImages, GetGroup gives a view of it as
 * bare pointers, and GetResourceImageDataAt reads from the image a cursor has selected. Those
 * pointers hold only as long as the owning images live.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/FormatString.h"

// The index is the slot number: LoadResourceImages streams slot 2, so "resS" has to stay last.
const char* const kResourceImageExtensions[ResourceImageGroup::kSlotCount] = {"resG", "res", "resS"};

ResourceImage::ResourceImage(const std::string& path, bool streamed)
    : m_Data(nullptr),
      m_Size(0),
      m_Path(path),
      m_Streamed(streamed)
{
    if (streamed)
        return;
    const int64_t length = GetFileLength(path);
    // Images address their bytes with 32-bit offsets.
    if (length < 0 || length > int64_t(UINT32_MAX))
    {
        ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    m_Size = uint32_t(length);
    // An empty file still asks for one byte: with a non-null pointer, a run of 0 bytes at offset 0
    // succeeds.
    m_Data = static_cast<uint8_t*>(ORVEX_MALLOC(kMemResource, m_Size > 0 ? m_Size : 1));
    if (m_Size > 0 && !ReadFileToBuffer(path, m_Data, m_Size))
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        ORVEX_FREE(kMemResource, m_Data);
}

ResourceImageGroup OwnedResourceImages::GetGroup() const
{
    ResourceImageGroup group;
    for (int i = 0; i < ResourceImageGroup::kSlotCount; i++)
        group.resourceImages[i] = images[i].get();
    return group;
}

void LoadResourceImages(const std::string& serializedFilePath, OwnedResourceImages& out)
{
    for (int i = 0; i < ResourceImageGroup::kSlotCount; i++)
    {
        const std::string path = serializedFilePath + "." + kResourceImageExtensions[i];
        // A missing file empties the slot, and an image from an earlier load is deleted here.
        out.images[i].reset(FileExists(path) ? new ResourceImage(path, i == 2) : nullptr);
    }
}

const void* GetResourceImageDataAt(const CacheReadCursor& cursor, uint32_t offset, uint32_t size)
{
    const ResourceImage* image = cursor.GetSelectedResourceImage();
    if (image == nullptr)
    {
        const std::string path = cursor.GetReader() != nullptr ? cursor.GetReader()->GetPathName() : std::string();
        ErrorString("Resource image for '" + path + "' couldn't be loaded!");
        return nullptr;
    }
    // The sum is made in 64 bits: in 32 bits, offset 4294967295 with size 2 would wrap to 1 and
    // pass.
    if (image->GetData() == nullptr || uint64_t(offset) + size > image->GetSize())
    {
        ErrorString(FormatString("Resource image '%s' holds no bytes %u..%llu", image->GetPath().c_str(), offset,
                                 (unsigned long long)(uint64_t(offset) + size)));
        return nullptr;
    }
    return image->GetData() + offset;
}
