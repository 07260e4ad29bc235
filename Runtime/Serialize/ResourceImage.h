#pragma once

// Side files that hold bulk data of a serialized file's objects: "resG" and
// "res" are read whole into memory, "resS" is streamed (only its path is kept).

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Serialize/CacheReader.h"

class ResourceImage
{
public:
    // streamed: keeps the path only; otherwise reads the whole file.
    ResourceImage(const std::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }
    bool IsStreamed() const { return m_Streamed; }

private:
    uint8_t* m_Data;
    uint32_t m_Size;
    std::string m_Path;
    bool m_Streamed;
};

extern const char* const kResourceImageExtensions[ResourceImageGroup::kSlotCount];

// The images that exist beside `serializedFilePath` (slot 2 streamed). The
// group owns nothing: the caller keeps the images (see OwnedResourceImages).
struct OwnedResourceImages
{
    std::unique_ptr<ResourceImage> images[ResourceImageGroup::kSlotCount];
    ResourceImageGroup GetGroup() const;
};
void LoadResourceImages(const std::string& serializedFilePath, OwnedResourceImages& out);

// With an image selected on the cursor: its bytes at offset (null for a
// streamed image or a run outside the image). With none: logs and gives null.
const void* GetResourceImageDataAt(const CacheReadCursor& cursor, uint32_t offset, uint32_t size);
