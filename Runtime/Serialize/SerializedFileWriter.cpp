/*
 * Collects live objects and ready-made byte blocks, then lays them out as one serialized file in
 * the format SerializedFile parses. WriteToBuffer does the work in a fixed order: sort the
 * entries, map instance ids to local ids, serialize the live objects, assign positions, then emit
 * header, metadata and data. Sizes must be known before positions, and positions before the final
 * metadata. WriteToFile adds only the disk write.
 */
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

namespace
{
// Object starts are kept on 8-byte boundaries: the stream aligns to absolute
// positions, so an object must start where its own alignment matches.
const uint32_t kObjectAlignment = 8;
const uint32_t kDataAlignment = 16;

// Rounds up by integer division: 21 aligned to 8 gives 28 / 8 * 8 = 24, and 24 stays 24.
uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Header words are big-endian whatever the metadata's byte order, so they bypass MetadataWriter.
void PutBigEndian32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

// Turns references between objects of the same file into file index 0 plus the target's local id.
// Others go to the fallback converter, or to the global conversion if there is none. It keeps a
// reference to the map, which must outlive it.
class LocalReferenceConverter : public FileReferenceConverter
{
public:
    LocalReferenceConverter(const std::map<int, int>& localIDs, FileReferenceConverter* fallback)
        : m_LocalIDs(localIDs),
          m_Fallback(fallback)
    {
    }
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        auto it = m_LocalIDs.find(instanceID);
        // The null reference is tested first, so instance id 0 becomes {0, 0} even if the map
        // should hold that key.
        if (instanceID == 0)
            out = FileIdentifierPair{0, 0};
        else if (it != m_LocalIDs.end())
            out = FileIdentifierPair{0, it->second};
        else if (m_Fallback != nullptr)
            m_Fallback->InstanceIDToFileReference(instanceID, out);
        else
            ::InstanceIDToFileReference(instanceID, out);
    }
    void FileReferenceToInstanceID(const FileIdentifierPair&, int& out) override { out = 0; }

private:
    const std::map<int, int>& m_LocalIDs;
    FileReferenceConverter* m_Fallback;
};

struct MetadataWriter
{
    std::vector<uint8_t>& out;
    bool bigEndian;

    template <class T>
    void Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // Reversing yields big-endian output on a little-endian host: a 32-bit 1 is stored as 00
        // 00 00 01.
        if (bigEndian)
            std::reverse(bytes, bytes + sizeof(T));
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    void PutString(const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
};
} // namespace

// Only the pointer is kept; the object is serialized in WriteToBuffer, so it must stay alive until
// then and is written in the state it has at that time.
void SerializedFileWriter::AddObject(int localID, Object& object)
{
    m_Entries.push_back(Entry{localID, object.GetClassID(), &object, {}, false});
}

// The bytes are written exactly as given. With no live object there is no instance id, so
// references from other objects cannot be resolved to this entry through the local map.
void SerializedFileWriter::AddRawObject(int localID, int classID, std::vector<uint8_t> bytes, bool destroyed)
{
    m_Entries.push_back(Entry{localID, classID, nullptr, std::move(bytes), destroyed});
}

// Mirrors the reads of ParseMetadata field by field, so a change to one must be made in the other.
// Entries and starts run in parallel by index.
std::vector<uint8_t> SerializedFileWriter::BuildMetadata(const std::vector<Entry>& entries,
                                                         const std::vector<uint32_t>& starts) const
{
    const uint32_t version = m_Settings.version;
    std::vector<uint8_t> block;
    MetadataWriter out{block, m_Settings.bigEndianMetadata};
    if (version >= 7)
        out.PutString(m_Settings.engineVersion);
    if (version >= 8)
        out.Put(m_Settings.targetPlatform);
    out.Put(m_Settings.typeTreeFlag);
    const bool wide = version >= 7 && m_Settings.widePathIDs;
    if (version >= 7)
        out.Put(uint32_t(wide ? 1 : 0));
    out.Put(int32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); i++)
    {
        if (wide)
            out.Put(int64_t(entries[i].localID));
        else
            out.Put(int32_t(entries[i].localID));
        out.Put(starts[i]);
        out.Put(uint32_t(entries[i].bytes.size()));
        // The class id goes out twice, first as the 32-bit type id and then as the 16-bit class
        // id.
        out.Put(int32_t(entries[i].classID));
        out.Put(uint16_t(entries[i].classID));
        out.Put(uint16_t(entries[i].destroyed ? 1 : 0));
    }
    out.Put(int32_t(m_Externals.size()));
    for (const ExternalReference& external : m_Externals)
    {
        if (version >= 6)
            out.PutString("");
        if (version >= 5)
        {
            for (uint32_t word : external.guid)
                out.Put(word);
            out.Put(external.type);
        }
        out.PutString(external.pathName);
    }
    if (version >= 5)
        out.PutString("");
    return block;
}

bool SerializedFileWriter::WriteToBuffer(std::vector<uint8_t>& file)
{
    // Takes the entries out of the writer, so a second call writes a file without objects unless
    // more are added. The externals stay.
    std::vector<Entry> entries = std::move(m_Entries);
    m_Entries.clear();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.localID < b.localID; });

    // Filled for all live objects before the first is serialized, so an object can refer to one
    // that comes later in the file.
    std::map<int, int> localIDs;
    for (const Entry& entry : entries)
        if (entry.object != nullptr)
            localIDs[entry.object->GetInstanceID()] = entry.localID;
    LocalReferenceConverter converter(localIDs, m_Converter);

    for (Entry& entry : entries)
    {
        if (entry.object == nullptr)
            continue;
        StreamedBinaryWrite writer;
        writer.SetReferenceConverter(&converter);
        CacheWriteCursor& cursor = writer.Init(m_Settings.transferFlags | kSerializeForFile);
        MemoryCacheWriter sink(entry.bytes);
        cursor.InitWrite(sink);
        entry.object->TransferWrite(writer);
        // Writing must be completed before the layout below, which relies on the final size of the
        // entry's bytes.
        cursor.CompleteWriting();
    }

    const bool version9 = m_Settings.version >= 9;
    // Object byte starts are relative to the data offset (version 9) or the file start.
    std::vector<uint32_t> starts(entries.size());
    // Fills the starts and returns the end of the last object, unpadded. With dataBegin and base
    // both 64 and sizes 10 and 5, the starts are 0 and 16 and the result is 85.
    auto layoutObjects = [&](uint32_t dataBegin, uint32_t base)
    {
        uint32_t position = dataBegin;
        for (size_t i = 0; i < entries.size(); i++)
        {
            position = AlignUp(position, kObjectAlignment);
            starts[i] = position - base;
            position += uint32_t(entries[i].bytes.size());
        }
        return position;
    };

    file.clear();
    if (version9)
    {
        // The metadata's length does not depend on the starts, so lay it out once to size it.
        const size_t metadataSize = BuildMetadata(entries, starts).size();
        const uint32_t dataOffset = AlignUp(uint32_t(kSerializedFileHeaderSize + metadataSize), kDataAlignment);
        const uint32_t end = layoutObjects(dataOffset, dataOffset);
        const std::vector<uint8_t> metadata = BuildMetadata(entries, starts);
        // Zero-filling the whole file first sets the reserved header bytes and the alignment gaps,
        // which nothing writes later.
        file.assign(end, 0);
        PutBigEndian32(file.data() + 0, uint32_t(metadata.size()));
        PutBigEndian32(file.data() + 4, end);
        PutBigEndian32(file.data() + 8, m_Settings.version);
        PutBigEndian32(file.data() + 12, dataOffset);
        file[16] = m_Settings.bigEndianMetadata ? 1 : 0;
        std::memcpy(file.data() + kSerializedFileHeaderSize, metadata.data(), metadata.size());
        for (size_t i = 0; i < entries.size(); i++)
            if (!entries[i].bytes.empty())
                std::memcpy(file.data() + dataOffset + starts[i], entries[i].bytes.data(), entries[i].bytes.size());
    }
    else
    {
        // Here the objects come before the metadata, so their positions do not depend on its size
        // and it is built just once. The first object starts at 24, the header's 20 bytes rounded
        // up to 8.
        const uint32_t dataEnd = layoutObjects(kSerializedFileHeaderSize, 0);
        const std::vector<uint8_t> metadata = BuildMetadata(entries, starts);
        // The endianness byte counts as part of the metadata. With data ending at 100 and 50 bytes
        // of metadata, the size is 51 and the file 151 bytes long; the reader finds the byte at
        // 151 - 51 = 100.
        const uint32_t metadataSize = uint32_t(metadata.size()) + 1;
        const uint32_t fileSize = dataEnd + metadataSize;
        file.assign(fileSize, 0);
        PutBigEndian32(file.data() + 0, metadataSize);
        PutBigEndian32(file.data() + 4, fileSize);
        PutBigEndian32(file.data() + 8, m_Settings.version);
        PutBigEndian32(file.data() + 12, 0);
        for (size_t i = 0; i < entries.size(); i++)
            if (!entries[i].bytes.empty())
                std::memcpy(file.data() + starts[i], entries[i].bytes.data(), entries[i].bytes.size());
        file[dataEnd] = m_Settings.bigEndianMetadata ? 1 : 0;
        std::memcpy(file.data() + dataEnd + 1, metadata.data(), metadata.size());
    }
    return true;
}

// The entries are used up even when the disk write fails, so a retry has to add them again.
bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!WriteToBuffer(bytes))
        return false;
    if (!WriteBytesToFile(bytes.data(), bytes.size(), path))
    {
        ErrorString("Could not write serialized file " + path);
        return false;
    }
    return true;
}
