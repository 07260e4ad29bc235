#pragma once

// State shared by the four transfer kinds: the pass's flags and the stack of
// meta flags of the fields currently open.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"

// Converts references between instance ids and (file id, path id). A pass
// without one uses the persistent manager's global conversion.
class FileReferenceConverter
{
public:
    virtual ~FileReferenceConverter() {}
    virtual void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) = 0;
    virtual void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out) = 0;
};

class TransferBase
{
public:
    explicit TransferBase(uint32_t flags = 0)
        : m_Flags(flags)
    {
        m_MetaFlags.reserve(4);
        m_MetaFlags.push_back(0);
    }

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    bool IsSerializingForFile() const { return (m_Flags & kSerializeForFile) != 0; }

    void PushMetaFlag(uint32_t flags) { m_MetaFlags.push_back(m_MetaFlags.back() | flags); }
    void PopMetaFlag() { m_MetaFlags.pop_back(); }
    uint32_t GetMetaFlags() const { return m_MetaFlags.back(); }
    size_t GetMetaFlagDepth() const { return m_MetaFlags.size(); }

    void SetReferenceConverter(FileReferenceConverter* converter) { m_Converter = converter; }

    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    void SetVersion(int) {}
    void Align() {}

protected:
    void ToFileReference(int instanceID, FileIdentifierPair& out)
    {
        if (m_Converter != nullptr)
            m_Converter->InstanceIDToFileReference(instanceID, out);
        else
            ::InstanceIDToFileReference(instanceID, out);
    }
    void FromFileReference(const FileIdentifierPair& fileRef, int& out)
    {
        if (m_Converter != nullptr)
            m_Converter->FileReferenceToInstanceID(fileRef, out);
        else
            ::FileReferenceToInstanceID(fileRef, out);
    }

    uint32_t m_Flags;
    std::vector<uint32_t> m_MetaFlags;
    FileReferenceConverter* m_Converter = nullptr;
};
