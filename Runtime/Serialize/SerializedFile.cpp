/*
 * Opens a serialized file from disk or from memory blocks, parses its header and metadata into a
 * sorted object table and a list of external references, and builds objects from that table on
 * request. Both open calls create the cacher and end in ReadHeader, which locates the metadata
 * block and hands it to ParseMetadata in the byte order the file names. Look-ups then
 * binary-search the table, so its order by local id must survive each change. ReadObject takes its
 * bytes from the cacher, or from a mapping of the whole file while a whole-file read is open.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/TransferFunctions/ByteArrayTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

const char* const kSerializedFileEngineVersion = "1.7.3r2";

namespace
{
const size_t kMemoryCacheBlockSize = 102400;
const int kMonoBehaviourClassID = 114;
const uint32_t kAllHideFlags = 0xF;

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Goes through a byte array with memcpy, so signed and unsigned integers of each width share the
// code and no misaligned access occurs.
template <class T>
T ByteSwap(T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Reads the metadata block front to back; every read checks the bytes left,
// so a short or damaged block fails the parse instead of running past it.
template <bool kSwap>
struct MetadataCursor
{
    const uint8_t* read;
    const uint8_t* end;

    size_t Left() const { return size_t(end - read); }

    // On failure neither the value nor the read position changes, so the caller can simply give
    // up.
    template <class T>
    bool Read(T& value)
    {
        if (Left() < sizeof(T))
            return false;
        value = Take<T>();
        return true;
    }
    // For a run whose length was checked against Left() beforehand.
    template <class T>
    T Take()
    {
        T value;
        std::memcpy(&value, read, sizeof(T));
        if constexpr (kSwap)
            value = ByteSwap(value);
        read += sizeof(T);
        return value;
    }
    // Cannot fail: with no bytes left it yields an empty string. Callers that need the string to
    // be present must test Left() first, as the external path read does.
    bool ReadString(std::string& out)
    {
        out.clear();
        if (Left() == 0)
            return true;
        ReadZeroTerminatedString(out, read, end);
        // An unterminated string ends at the block's end.
        if (read > end)
            read = end;
        return true;
    }
};
ScriptBehaviourDescriptionFunction gDescribeScriptBehaviour = nullptr;
ScriptBehaviourLoadErrorFunction gReportScriptBehaviourLoadError = nullptr;
} // namespace

void SetScriptBehaviourDescriptionFunction(ScriptBehaviourDescriptionFunction function)
{
    gDescribeScriptBehaviour = function;
}

void SetScriptBehaviourLoadErrorFunction(ScriptBehaviourLoadErrorFunction function)
{
    gReportScriptBehaviourLoadError = function;
}

SerializedFile::SerializedFile()
    : m_BaseOffset(0),
      m_Swap(0),
      m_MemoryBacked(0),
      m_Options(0),
      m_TargetPlatform(-2),
      m_WholeFileReads(0),
      m_NextReadIndex(0),
      m_Converter(nullptr)
{
}

SerializedFile::~SerializedFile() = default;

bool SerializedFile::OpenFile(const std::string& path, const ResourceImageGroup& images, size_t cacheBlockSize,
                              int cacheBlockCount, uint32_t options, uint64_t baseOffset)
{
    m_Cacher = std::make_unique<FileCacherRead>(path, cacheBlockSize, cacheBlockCount);
    m_ResourceImages = images;
    m_Options = options | kSerializedFileAlwaysSet;
    m_BaseOffset = baseOffset;
    return ReadHeader();
}

bool SerializedFile::OpenMemory(uint8_t** blocks, size_t totalSize, uint64_t baseOffset, uint32_t options)
{
    m_MemoryBacked = 1;
    m_Cacher = std::make_unique<MemoryCacherReadBlocks>(blocks, totalSize, kMemoryCacheBlockSize);
    m_Options = options | kSerializedFileAlwaysSet;
    m_BaseOffset = baseOffset;
    return ReadHeader();
}

bool SerializedFile::ReadHeader()
{
    // The size is tested before the subtraction, because the unsigned difference would wrap for a
    // file shorter than the header. A 10-byte file is refused by the first half of the condition.
    const uint64_t cacherSize = m_Cacher->GetFileSize();
    if (cacherSize < uint64_t(kSerializedFileHeaderSize) || m_BaseOffset > cacherSize - kSerializedFileHeaderSize)
        return false;

    uint8_t header[kSerializedFileHeaderSize];
    m_Cacher->DirectRead(header, size_t(m_BaseOffset), sizeof(header));
    const uint32_t metadataSize = ReadBigEndian32(header + 0);
    const uint64_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    uint64_t dataOffset = ReadBigEndian32(header + 12);

    if (metadataSize == 0xFFFFFFFFu || version == 1 || version > 9)
        return false;

    uint8_t endianness;
    uint64_t blockStart;
    uint64_t blockLength;
    uint64_t dataEnd;
    if (version >= 9)
    {
        // The metadata must lie between the header and the end of the file.
        if (m_BaseOffset + fileSize > cacherSize || dataOffset > fileSize ||
            uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return false;
        endianness = header[16];
        blockStart = kSerializedFileHeaderSize;
        blockLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        // A metadata size of zero must be refused here: the region includes the endianness byte,
        // and the length computed below as size minus one would wrap.
        if (metadataSize == 0 || m_BaseOffset + fileSize > cacherSize || metadataSize > fileSize)
            return false;
        m_Cacher->DirectRead(&endianness, size_t(m_BaseOffset + fileSize - metadataSize), 1);
        // With a file size of 1000 and a metadata size of 101, the endianness byte is at 899, the
        // block starts at 900 with 100 bytes, and object data may reach up to 899.
        blockStart = fileSize - metadataSize + 1;
        blockLength = metadataSize - 1;
        // Object starts already count from the file start in these versions, so the header's data
        // offset word is dropped and zero is added to them later.
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    if (endianness > 1)
        return false;
    m_Swap = endianness;

    // Filled whole by the read, so left uninitialised.
    const size_t length = size_t(blockLength);
    // An empty block still goes to the parser, which then fails at its first required field rather
    // than needing a special case here.
    std::unique_ptr<uint8_t[]> block(new uint8_t[length > 0 ? length : 1]);
    if (length > 0)
        m_Cacher->DirectRead(block.get(), size_t(m_BaseOffset + blockStart), length);

    const bool parsed = endianness == 0 ? ReadMetadata(version, dataOffset, block.get(), length, dataEnd)
                                        : ReadMetadataSwapped(version, dataOffset, block.get(), length, dataEnd);
    const std::string path = m_Cacher->GetPathName();
    // The parser fills the tables as it goes, so a failure midway leaves part of them behind.
    // Clearing them keeps a refused file from answering look-ups.
    if (!parsed)
    {
        ErrorString(FormatString("Failed to read file '%s' because it is corrupted.", path.c_str()));
        m_Objects.clear();
        m_Externals.clear();
        return false;
    }
    if (m_Swap != 0)
    {
        // The object data of such a file would need byte swapping per field,
        // which the readers do not do: refuse it rather than hand out objects
        // that were never filled.
        ErrorString(FormatString("The file '%s' is big-endian; this platform can only load little-endian "
                                 "serialized files.",
                                 path.c_str()));
        m_Objects.clear();
        m_Externals.clear();
        return false;
    }
    return true;
}

bool SerializedFile::ReadMetadata(uint32_t version, uint64_t dataOffset, const uint8_t* block, size_t length,
                                  uint64_t dataEnd)
{
    return ParseMetadata<false>(version, dataOffset, block, length, dataEnd);
}

bool SerializedFile::ReadMetadataSwapped(uint32_t version, uint64_t dataOffset, const uint8_t* block, size_t length,
                                         uint64_t dataEnd)
{
    return ParseMetadata<true>(version, dataOffset, block, length, dataEnd);
}

// The order of reads below is the format itself: no field carries a tag or length, so one skipped
// or added read shifts all that follow. The writer's BuildMetadata must emit the same sequence for
// each version.
template <bool kSwap>
bool SerializedFile::ParseMetadata(uint32_t version, uint64_t dataOffset, const uint8_t* block, size_t length,
                                   uint64_t dataEnd)
{
    MetadataCursor<kSwap> in{block, block + length};
    const std::string path = m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();

    m_EngineVersion.clear();
    if (version >= 7)
        in.ReadString(m_EngineVersion);
    if (version >= 8)
    {
        uint32_t platform;
        if (!in.Read(platform))
            return false;
        m_TargetPlatform = int(platform);
        if (platform != kSerializedFileTargetPlatform)
        {
            ErrorString(
                FormatString("The file can not be loaded because it was created for another build target that "
                             "is not compatible with this platform.\nPlease make sure to build asset bundles "
                             "using the build target platform that it is used by.\nFile's Build target is: %d\n",
                             int(platform)));
            return false;
        }
    }

    uint32_t typeTreeFlag;
    if (!in.Read(typeTreeFlag))
        return false;
    // A set flag does not fail the load, but it also turns off the engine version check further
    // down.
    if (typeTreeFlag != 0)
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    uint32_t widePathIDs = 0;
    if (version >= 7 && !in.Read(widePathIDs))
        return false;

    int32_t objectCount;
    if (!in.Read(objectCount))
        return false;
    // An entry has 16 bytes besides its path id: three 32-bit and two 16-bit fields. That makes 20
    // bytes with narrow ids and 24 with wide ones. Dividing the bytes left avoids an overflowing
    // product: 100 bytes left admit at most 5 narrow entries. The check also bounds the reserve
    // below, so a damaged count cannot ask for a huge allocation.
    const size_t entrySize = (widePathIDs != 0 ? 8 : 4) + 16;
    if (objectCount < 0 || size_t(objectCount) > in.Left() / entrySize)
        return false;
    m_Objects.clear();
    m_Objects.reserve(size_t(objectCount));
    // The count was checked against the bytes left: the entries read unchecked.
    for (int32_t i = 0; i < objectCount; i++)
    {
        ObjectTableEntry entry;
        if (widePathIDs != 0)
        {
            const int64_t wide = in.template Take<int64_t>();
            // Local ids are 32-bit everywhere else in this class; cutting a wider id down could
            // make it collide with another object's, so the file is refused.
            if (wide < INT32_MIN || wide > INT32_MAX)
            {
                ErrorString(FormatString("The file '%s' holds the object path id %lld, which does not fit in 32 bits.",
                                         path.c_str(), (long long)wide));
                return false;
            }
            entry.localID = int32_t(wide);
        }
        else
            entry.localID = in.template Take<int32_t>();
        entry.byteStart = in.template Take<uint32_t>();
        entry.byteSize = in.template Take<uint32_t>();
        entry.typeID = in.template Take<int32_t>();
        entry.classID = in.template Take<uint16_t>();
        entry.isDestroyed = in.template Take<uint16_t>();
        // The sum is made in 64 bits so that two large 32-bit values cannot wrap past the range
        // check. Start and size must each stay below 2^31, and the object must end at or before
        // dataEnd.
        const uint64_t start = dataOffset + entry.byteStart;
        if (start >= 0x80000000ull || entry.byteSize >= 0x80000000u || start + entry.byteSize > dataEnd)
            return false;
        // From here on the start counts from the beginning of the serialized file in all versions,
        // so ReadObject adds only m_BaseOffset. A data offset of 4096 and a stored start of 16
        // give 4112.
        entry.byteStart = uint32_t(start);
        // The table never keeps 1012 in either id, so class look-ups and object creation see 1011
        // for such entries.
        if (entry.typeID == 1012)
            entry.typeID = 1011;
        if (entry.classID == 1012)
            entry.classID = 1011;
        m_Objects.push_back(entry);
    }
    // Look-ups search by local id; a table written out of order would make
    // objects silently unreachable.
    // Writers list objects in order, so the sort (and its buffer) is mostly not needed.
    const auto byLocalID = [](const ObjectTableEntry& a, const ObjectTableEntry& b) { return a.localID < b.localID; };
    // The sort is stable so that entries with the same id keep their file order, and a look-up
    // finds the one the file listed first.
    if (!std::is_sorted(m_Objects.begin(), m_Objects.end(), byLocalID))
        std::stable_sort(m_Objects.begin(), m_Objects.end(), byLocalID);

    const bool builtin = (m_Options & kSerializedFileBuiltinResources) != 0;
    if (typeTreeFlag == 0 && !m_Objects.empty() && !builtin)
    {
        // If the version string holds a line feed, only the text after the first one counts and
        // must be "1"; otherwise the whole string must equal the engine version. Formats before 7
        // store no version string, so with objects in them they pass only when the type-tree flag
        // or the builtin option skips this check.
        const size_t lineFeed = m_EngineVersion.find('\n');
        const bool matches = lineFeed != std::string::npos ? m_EngineVersion.substr(lineFeed + 1) == "1"
                                                           : m_EngineVersion == kSerializedFileEngineVersion;
        if (!matches)
        {
            ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: 1.7.3r2. Actual "
                                     "version: %s.",
                                     path.c_str(), m_EngineVersion.c_str()));
            return false;
        }
    }

    int32_t externalCount;
    if (!in.Read(externalCount))
        return false;
    // The smallest possible external: one terminator per string, plus 20 bytes of GUID and type
    // from version 5 on. Version 9 needs 1 + 20 + 1 = 22 bytes, so 44 bytes left admit at most 2
    // externals.
    const size_t externalMinSize = (version >= 6 ? 1 : 0) + (version >= 5 ? 20 : 0) + 1;
    if (externalCount < 0 || size_t(externalCount) > in.Left() / externalMinSize)
        return false;
    m_Externals.clear();
    for (int32_t i = 0; i < externalCount; i++)
    {
        ExternalReference external;
        std::string ignored;
        if (version >= 6)
            in.ReadString(ignored);
        if (version >= 5)
        {
            for (uint32_t& word : external.guid)
                if (!in.Read(word))
                    return false;
            if (!in.Read(external.type))
                return false;
        }
        // ReadString would accept an exhausted block and return an empty path, so a missing path
        // has to be caught here.
        if (in.Left() == 0)
            return false;
        in.ReadString(external.pathName);
        m_Externals.push_back(std::move(external));
    }
    if (version >= 5)
    {
        std::string trailing;
        in.ReadString(trailing);
    }
    return true;
}

const ObjectTableEntry* SerializedFile::FindEntry(int localID) const
{
    // lower_bound stops at the first entry not below the id, which is either the first of its
    // repeats or the place where the id would belong; the comparison afterwards tells the two
    // apart.
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                               [](const ObjectTableEntry& entry, int id) { return entry.localID < id; });
    return it != m_Objects.end() && it->localID == localID ? &*it : nullptr;
}

ObjectTableEntry* SerializedFile::FindEntry(int localID)
{
    return const_cast<ObjectTableEntry*>(static_cast<const SerializedFile*>(this)->FindEntry(localID));
}

const ObjectTableEntry* SerializedFile::FindEntryToRead(int localID)
{
    // The hint must give what the search gives: the first of repeated ids.
    const size_t i = m_NextReadIndex;
    // The neighbour test rejects a hint in the middle of repeats. With ids 5, 7, 7, 9 and the
    // first 7 just read, the hint is index 2; asking for 7 again fails the test and the search
    // returns index 1.
    const bool hit =
        i < m_Objects.size() && m_Objects[i].localID == localID && (i == 0 || m_Objects[i - 1].localID != localID);
    const ObjectTableEntry* entry = hit ? &m_Objects[i] : FindEntry(localID);
    // The hint may end up one past the table, or go stale when MarkDestroyed inserts an entry.
    // Both are harmless, since the bound and the id are tested before it is used.
    if (entry != nullptr)
        m_NextReadIndex = size_t(entry - m_Objects.data()) + 1;
    return entry;
}

bool SerializedFile::IsAvailable(int localID) const
{
    const ObjectTableEntry* entry = FindEntry(localID);
    return entry != nullptr && entry->isDestroyed == 0;
}

// Returns 0 for an unknown id. Destroyed entries still report their class, so this does not tell
// whether the object can be read.
int SerializedFile::GetClassIDForLocalID(int localID) const
{
    const ObjectTableEntry* entry = FindEntry(localID);
    return entry != nullptr ? entry->classID : 0;
}

// Appends to the list without clearing it. Destroyed objects and those whose class has no factory
// are left out, since ReadObject could not produce them.
void SerializedFile::GetAllLocalIDs(std::vector<int>& out) const
{
    out.reserve(out.size() + m_Objects.size());
    // Objects of one class mostly come together: the class is looked up once per run.
    int lastClassID = -1;
    bool producible = false;
    for (const ObjectTableEntry& entry : m_Objects)
    {
        if (entry.isDestroyed != 0)
            continue;
        if (entry.classID != lastClassID)
        {
            const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.classID);
            producible = rtti != nullptr && rtti->factory != nullptr;
            lastClassID = entry.classID;
        }
        if (producible)
            out.push_back(entry.localID);
    }
}

// Returns whether the id was in the table. An unknown id gets an empty entry already marked
// destroyed, inserted at its sorted place so that binary search keeps working. The insertion can
// move the table, so pointers into it must not be held across this call.
bool SerializedFile::MarkDestroyed(int localID)
{
    if (ObjectTableEntry* entry = FindEntry(localID))
    {
        entry->isDestroyed = 1;
        return true;
    }
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                               [](const ObjectTableEntry& e, int id) { return e.localID < id; });
    m_Objects.insert(it, ObjectTableEntry{localID, 0, 0, 0, 0, 1});
    return false;
}

void SerializedFile::BeginWholeFileRead()
{
    // The count rises before the other tests, so memory-backed files and failed mappings still
    // pair each begin with an end. Only the outermost call tries to map.
    if (m_WholeFileReads++ > 0 || m_MemoryBacked != 0 || m_Cacher == nullptr)
        return;
    auto mapped = std::make_shared<MappedFileReader>(m_Cacher->GetPathName());
    if (mapped->IsMapped())
        m_WholeFile = std::move(mapped);
}

void SerializedFile::EndWholeFileRead()
{
    // An end without a begin is ignored. Dropping the pointer here unmaps the file only if no
    // object still shares the mapping.
    if (m_WholeFileReads > 0 && --m_WholeFileReads == 0)
    {
        m_WholeFile.reset();
        // The objects hold their names now; an open file keeps none.
        m_Names.Clear();
    }
}

void SerializedFile::ReadObject(int localID, int instanceID, ObjectCreationMode mode, bool persistent, Object*& object,
                                ByteArrayLoans* loans)
{
    const ObjectTableEntry* found = FindEntryToRead(localID);
    if (found == nullptr || found->isDestroyed != 0)
        return;
    // Copied, so that the rest of the read does not depend on the table staying where it is.
    const ObjectTableEntry entry = *found;

    bool produced = false;
    if (object == nullptr)
    {
        object = Object::CreateObjectOfClass(entry.classID, instanceID, kMemBaseObject, mode);
        if (object == nullptr)
        {
            ErrorString(FormatString("Could not produce class with ID %d", int(entry.classID)));
            return;
        }
        // Remembers that this call made the object. A failed read destroys only such an object;
        // one passed in for a reload belongs to the caller and is left in place.
        produced = true;
    }
    object->SetPersistentFlag(persistent);

    uint32_t flags = m_Options | kSerializeForFile;
    if (mode == kCreateObjectFromNonMainThread)
        flags |= kLoadingOnPreloadThread;
    StreamedBinaryRead reader;
    reader.SetReferenceConverter(m_Converter);
    if (m_WholeFileReads > 0)
        reader.SetNameTable(&m_Names);
    CacheReadCursor& cursor = reader.Init(flags);
    // The cursor works in positions of the underlying file, in which this serialized file may
    // start at m_BaseOffset.
    const size_t start = size_t(m_BaseOffset + entry.byteStart);
    CacheReaderBase& source = m_WholeFile != nullptr ? *m_WholeFile : *m_Cacher;
    if (m_WholeFile != nullptr)
    {
        cursor.InitReadSingleBlock(source, static_cast<uint8_t*>(m_WholeFile->GetAddressOfMemory()),
                                   m_WholeFile->GetFileSize(), start, entry.byteSize);
        // Passes the shared pointer itself, so that data read in place can hold a share of the
        // mapping.
        reader.SetInPlaceSource(&m_WholeFile);
    }
    else
        cursor.InitRead(source, start, entry.byteSize);
    cursor.SetResourceImageGroup(m_ResourceImages);
    // Marks where this object's loans begin, so that a failed read can drop them and leave those
    // of earlier objects alone.
    const size_t loansBefore = loans != nullptr ? loans->size() : 0;
    reader.SetByteArrayLoans(loans);
    object->TransferRead(reader);
    // EndRead gives a position in the file, so taking off the start leaves the number of bytes the
    // object consumed.
    const size_t bytesRead = cursor.EndRead() - start;

    if (cursor.IsOutOfBounds())
    {
        // The data ran out or a count was damaged: what was read is not the
        // object the file describes, so nothing of it is handed out.
        // A script behaviour whose class wants more than its data holds was
        // most likely built for another version of its class.
        const std::string behaviour =
            entry.classID == kMonoBehaviourClassID && gDescribeScriptBehaviour != nullptr
                ? " (" + gDescribeScriptBehaviour(*object) +
                      ": its class reads more than its data holds; build the data folder again with the builder of "
                      "the player's own build)"
                : "";
        ErrorString(FormatString("Failed to read object %d of file '%s' because it is corrupted.%s", localID,
                                 source.GetPathName().c_str(), behaviour.c_str()));
        if (produced)
        {
            // The loans go before the object does, because they must not outlive the arrays they
            // were made for.
            if (loans != nullptr)
                loans->Forget(loansBefore);
            object->SetPersistentFlag(false);
            if (mode == kCreateObjectDefault)
                DeleteObjectNowSkipPersistence(object);
            else
                Object::DestructAndFree(object);
            object = nullptr;
        }
        return;
    }
    // Reading fewer or more bytes than the table states, while staying in bounds, is only
    // reported: the object is kept and handed out.
    if (bytesRead != entry.byteSize)
    {
        if (entry.classID == kMonoBehaviourClassID)
        {
            const std::string before = FormatString(
                "A script behaviour has a different serialization layout when loading. (Read %d bytes but expected %d "
                "bytes)\nDid you #ifdef ORVEX_EDITOR a section of your serialized properties in any of your "
                "scripts?\nThe behaviour: object %d of the file '%s'",
                int(bytesRead), int(entry.byteSize), int(localID), source.GetPathName().c_str());
            const std::string after = ". Its data was written for other fields than its class has in this player: "
                                      "build the data folder again with the builder of the player's own build.";
            // The reporter puts its description between the two parts, so the brackets are added
            // here and the text reads "before (description) after". Without a reporter the parts
            // are joined directly.
            if (gReportScriptBehaviourLoadError != nullptr)
                gReportScriptBehaviourLoadError(*object, before + " (", ")" + after);
            else
                ErrorString(before + after);
        }
        else
            ErrorString(
                FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d "
                             "bytes)",
                             Object::ClassIDToString(entry.classID).c_str(), int(bytesRead), int(entry.byteSize)));
    }
    if ((m_Options & kSerializedFileBuiltinResources) != 0)
        object->SetHideFlags(int(kAllHideFlags));
}
