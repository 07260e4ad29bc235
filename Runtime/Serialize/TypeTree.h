#pragma once

// The self-description of an object's serialized fields: one node per field,
// nested in transfer order. Built by TypeTreeBuilder, compared to check that
// two objects share a layout.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    kCollectDependencyMetaFlag = 0x40,   // followed by the dependency collector
    kIgnoreInMetaFilesMetaFlag = 0x1000, // no index when the pass has kNoIndexForIgnoredFields
    kAlignBytesFlag = 0x4000,            // data aligned to 4 after this field
    kAnyChildUsesAlignBytesFlag = 0x8000 // some descendant carries kAlignBytesFlag
};

enum SerializeTransferFlags : uint32_t
{
    kNoIndexForIgnoredFields = 0x20,
    kLoadingOnPreloadThread = 0x800000,
};

class TypeTree
{
public:
    TypeTree() = default;
    ~TypeTree() = default;
    // Assignment copies the description and deep-copies the children; the
    // target's byte offset and data address stay as they were.
    TypeTree& operator=(const TypeTree& other);
    TypeTree(const TypeTree&) = delete;

    // A full copy, offsets and addresses included.
    std::unique_ptr<TypeTree> CloneNode() const;

    // Appends a default node as the last child.
    TypeTree& AddChild();

    std::vector<std::unique_ptr<TypeTree>> m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    uint32_t m_MetaFlag = 0;
    int32_t m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;
};

// Recursively equal in byte size, name, type name, version, the align bit and children.
bool IsStreamedBinaryCompatible(const TypeTree& lhs, const TypeTree& rhs);
inline bool operator==(const TypeTree& lhs, const TypeTree& rhs)
{
    return IsStreamedBinaryCompatible(lhs, rhs);
}

// One line per node, indented by depth: "name type size index flags".
std::string TypeTreeToString(const TypeTree& tree);
