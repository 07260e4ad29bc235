#pragma once

// One open serialized file: its cacher, the object table and external
// references parsed from its metadata, and its resource images. Turns table
// entries into live objects through their read transfer.
//
// Layout (header words big-endian in every file):
//   0 metadata size, 4 file size, 8 format version, 12 data offset,
//   16 endianness byte (version 9), 17..19 reserved.
//   Version 9: metadata right after the header, object data at the data offset.
//   Versions 2..8: metadata region at the end (endianness byte, then block);
//   object data relative to the file start.
// Metadata: [version>=7] engine version string, [>=8] UInt32 target platform,
//   UInt32 type-tree flag, [>=7] UInt32 wide path id flag, Int32 object count,
//   entries {path id (32/64), UInt32 start, UInt32 size, Int32 type id,
//   UInt16 class id, UInt16 destroyed}, Int32 external count, externals
//   {[>=6] string, [>=5] 4 x UInt32 GUID + Int32 type, path string},
//   [>=5] trailing string.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/LoadedNameTable.h"

class ByteArrayLoans;
class FileReferenceConverter;

struct ObjectTableEntry
{
    int32_t localID;
    uint32_t byteStart; // from the start of the serialized file
    uint32_t byteSize;
    int32_t typeID;
    uint16_t classID;
    uint16_t isDestroyed;
};

struct ExternalReference
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

enum SerializedFileOptions : uint32_t
{
    kSerializedFileAlwaysSet = 0x100,
    kSerializedFileBuiltinResources = 0x1000000, // no version check; objects fully hidden
};

// Names a script behaviour in a load error (its game object, script class and
// assembly). The script layer installs it; without one the message names
// only the file and the object's local id.
typedef std::string (*ScriptBehaviourDescriptionFunction)(Object& behaviour);
void SetScriptBehaviourDescriptionFunction(ScriptBehaviourDescriptionFunction function);
// Logs a script behaviour's load error as `before` + its description + `after`
// once the behaviour can be named: its game object may come later in the file.
// The script layer installs it; without one the error is logged at once.
typedef void (*ScriptBehaviourLoadErrorFunction)(Object& behaviour, const std::string& before,
                                                 const std::string& after);
void SetScriptBehaviourLoadErrorFunction(ScriptBehaviourLoadErrorFunction function);

extern const char* const kSerializedFileEngineVersion; // "1.7.3r2"
constexpr uint32_t kSerializedFileTargetPlatform = 9;
constexpr uint32_t kSerializedFileCurrentVersion = 9;
constexpr int kSerializedFileHeaderSize = 20;

class SerializedFile
{
public:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Keeps a reference to the images (they must outlive this file).
    bool OpenFile(const std::string& path, const ResourceImageGroup& images, size_t cacheBlockSize, int cacheBlockCount,
                  uint32_t options, uint64_t baseOffset = 0);
    // The blocks stay the caller's and must outlive this file.
    bool OpenMemory(uint8_t** blocks, size_t totalSize, uint64_t baseOffset, uint32_t options);

    bool ReadHeader();
    // block/length: the metadata block; dataEnd: the highest position object bytes may reach.
    bool ReadMetadata(uint32_t version, uint64_t dataOffset, const uint8_t* block, size_t length, uint64_t dataEnd);
    bool ReadMetadataSwapped(uint32_t version, uint64_t dataOffset, const uint8_t* block, size_t length,
                             uint64_t dataEnd);

    bool IsAvailable(int localID) const;
    int GetClassIDForLocalID(int localID) const;
    void GetAllLocalIDs(std::vector<int>& out) const;
    bool MarkDestroyed(int localID);

    // mode: kCreateObjectDefault on the main thread, kCreateObjectFromNonMainThread
    // on the loading thread. `object` may come in set (a reload); when null it
    // receives the produced object, or stays null. With `loans` (the loader,
    // which runs the object's loading-thread awake and settles them before the
    // file closes) byte arrays may borrow the mapped file's bytes; without,
    // the object holds no pointer into the file once the read returns.
    void ReadObject(int localID, int instanceID, ObjectCreationMode mode, bool persistent, Object*& object,
                    ByteArrayLoans* loans = nullptr);

    // Between these two, objects are read from one read-only mapping of the
    // whole file instead of the block cache (files read from disk only; when
    // the mapping fails the cache serves as before), and equal names of the
    // objects read share one copy. Calls nest.
    void BeginWholeFileRead();
    void EndWholeFileRead();

    // References are converted through this instead of the persistent manager's
    // global conversion (not owned; null restores the global one).
    void SetReferenceConverter(FileReferenceConverter* converter) { m_Converter = converter; }
    FileReferenceConverter* GetReferenceConverter() const { return m_Converter; }

    const std::vector<ObjectTableEntry>& GetObjectTable() const { return m_Objects; }
    const std::deque<ExternalReference>& GetExternalRefs() const { return m_Externals; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsSwapped() const { return m_Swap != 0; }
    bool IsMemoryBacked() const { return m_MemoryBacked != 0; }
    uint32_t GetOptions() const { return m_Options; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    CacheReaderBase* GetCacher() const { return m_Cacher.get(); }
    const ResourceImageGroup& GetResourceImages() const { return m_ResourceImages; }

private:
    template <bool kSwap>
    bool ParseMetadata(uint32_t version, uint64_t dataOffset, const uint8_t* block, size_t length, uint64_t dataEnd);
    const ObjectTableEntry* FindEntry(int localID) const;
    ObjectTableEntry* FindEntry(int localID);
    // FindEntry that first tries the entry after the last one read: whole-file
    // loads read in table order.
    const ObjectTableEntry* FindEntryToRead(int localID);

    uint64_t m_BaseOffset;
    std::vector<ObjectTableEntry> m_Objects;
    std::deque<ExternalReference> m_Externals;
    uint8_t m_Swap;
    uint8_t m_MemoryBacked;
    uint32_t m_Options;
    int m_TargetPlatform;
    std::string m_EngineVersion;
    std::unique_ptr<CacheReaderBase> m_Cacher;
    // Shared: what an object reads in place may keep the mapping past the read.
    std::shared_ptr<MappedFileReader> m_WholeFile;
    int m_WholeFileReads;
    LoadedNameTable m_Names; // of the objects read in the current whole-file read
    size_t m_NextReadIndex;  // table index after the last entry read
    ResourceImageGroup m_ResourceImages;
    FileReferenceConverter* m_Converter;
};
