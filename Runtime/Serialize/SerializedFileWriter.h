#pragma once

// Writes serialized files that SerializedFile reads: objects through their
// write transfer (references as file references), external references, and
// the metadata of any format version from 2 to 9.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class SerializedFileWriter
{
public:
    struct Settings
    {
        uint32_t version = kSerializedFileCurrentVersion;
        std::string engineVersion = kSerializedFileEngineVersion;
        uint32_t targetPlatform = kSerializedFileTargetPlatform;
        uint32_t typeTreeFlag = 0;
        bool widePathIDs = false;
        // Metadata words in big-endian order (endianness byte 1).
        bool bigEndianMetadata = false;
        // Extra transfer flags for the objects' write pass.
        uint32_t transferFlags = 0;
    };

    SerializedFileWriter() = default;
    explicit SerializedFileWriter(const Settings& settings)
        : m_Settings(settings)
    {
    }

    // The object is written when Write runs; it must live until then.
    void AddObject(int localID, Object& object);
    // Object bytes given as they are.
    void AddRawObject(int localID, int classID, std::vector<uint8_t> bytes, bool destroyed = false);
    // File id n + 1 in references names the external added n-th.
    void AddExternal(const ExternalReference& external) { m_Externals.push_back(external); }

    // References to objects added here become (0, local id); every other id goes
    // through this converter (not owned) or, without one, the global conversion.
    void SetReferenceConverter(FileReferenceConverter* converter) { m_Converter = converter; }

    bool WriteToBuffer(std::vector<uint8_t>& out);
    bool WriteToFile(const std::string& path);

private:
    struct Entry
    {
        int localID;
        int classID;
        Object* object;
        std::vector<uint8_t> bytes;
        bool destroyed;
    };
    std::vector<uint8_t> BuildMetadata(const std::vector<Entry>& entries, const std::vector<uint32_t>& starts) const;

    Settings m_Settings;
    std::vector<Entry> m_Entries;
    std::vector<ExternalReference> m_Externals;
    FileReferenceConverter* m_Converter = nullptr;
};
