#pragma once

// State shared by the four transfer kinds: the pass's flags and the stack of
// meta flags of the fields currently open.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/Assert.h"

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
        m_MetaFlags[0] = 0;
    }

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    bool IsSerializingForFile() const { return (m_Flags & kSerializeForFile) != 0; }

    void PushMetaFlag(uint32_t flags)
    {
        const uint32_t combined = GetMetaFlags() | flags;
        if (m_MetaFlagDepth < kInlineMetaFlags)
            m_MetaFlags[m_MetaFlagDepth] = combined;
        else
            m_DeepMetaFlags.push_back(combined);
        m_MetaFlagDepth++;
    }
    void PopMetaFlag()
    {
        ORVEX_ASSERT(m_MetaFlagDepth > 1, "the outermost meta flag is never popped");
        m_MetaFlagDepth--;
        if (m_MetaFlagDepth >= kInlineMetaFlags)
            m_DeepMetaFlags.pop_back();
    }
    uint32_t GetMetaFlags() const
    {
        return m_MetaFlagDepth <= kInlineMetaFlags ? m_MetaFlags[m_MetaFlagDepth - 1] : m_DeepMetaFlags.back();
    }
    size_t GetMetaFlagDepth() const { return m_MetaFlagDepth; }

    void SetReferenceConverter(FileReferenceConverter* converter) { m_Converter = converter; }
    // One pointer for the whole pass, borrowed (null unless a class sets it):
    // what a class hands the transfer of its nested data, such as the
    // allocator that a blob's records are created from.
    void SetUserData(void* data) { m_UserData = data; }
    void* GetUserData() const { return m_UserData; }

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

    // Fields nest a few levels deep: the stack lives in place (a reader is made
    // per object read) and only deeper levels go to the heap.
    static constexpr size_t kInlineMetaFlags = 8;
    uint32_t m_Flags;
    uint32_t m_MetaFlags[kInlineMetaFlags];
    size_t m_MetaFlagDepth = 1;
    std::vector<uint32_t> m_DeepMetaFlags;
    FileReferenceConverter* m_Converter = nullptr;
    void* m_UserData = nullptr;
};
