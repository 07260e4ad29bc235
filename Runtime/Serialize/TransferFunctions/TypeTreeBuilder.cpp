/*
 * Grows the tree with a single cursor, m_Current, that moves down when a field opens and back to
 * its father when it closes. Meta flags flow down at opening, while byte sizes and the mark for
 * aligned descendants flow up at closing, so a node's size is final only after its EndField. Each
 * BeginField or BeginArray must be matched by its own end call, innermost first.
 */
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

TypeTreeBuilder::TypeTreeBuilder(TypeTree& root, uint32_t flags, const void* objectAddress, int objectSize)
    : TransferBase(flags),
      m_Root(root),
      m_Current(nullptr),
      m_ObjectAddress(static_cast<const char*>(objectAddress)),
      m_ObjectSize(objectSize),
      m_Index(0)
{
}

void TypeTreeBuilder::BeginField(const char* name, const char* typeName, const void* dataAddress, uint32_t metaFlags)
{
    // With no field open, the node is the root itself, not a new child. One pass should therefore
    // open a single top-level field, because a second would overwrite the root's name and type.
    TypeTree* node;
    if (m_Current == nullptr)
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_Current->AddChild();
        // Children inherit the parent's flags, so ignoring a structure ignores its whole subtree.
        // The any-child bit is masked out because it describes what lies beneath a node and must
        // only travel upward.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~uint32_t(kAnyChildUsesAlignBytesFlag);
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;
    // Skipped fields do not use up a number: a root with fields A, B (ignored) and C gets 0, then
    // 1, -1, 2.
    if ((node->m_MetaFlag & kIgnoreInMetaFilesMetaFlag) != 0 && (m_Flags & kNoIndexForIgnoredFields) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_Index++;
    m_Current = node;
    if (m_ObjectAddress != nullptr && dataAddress != nullptr)
    {
        // Only addresses inside the object give an offset. In a 64-byte object, a field 16 bytes
        // in gets 16; a container's sample element lies elsewhere and leaves m_ByteOffset
        // untouched.
        const int64_t offset = static_cast<const char*>(dataAddress) - m_ObjectAddress;
        if (offset >= 0 && offset < m_ObjectSize)
            node->m_ByteOffset = int32_t(offset);
    }
    node->m_DirectPtr = const_cast<void*>(dataAddress);
}

void TypeTreeBuilder::EndField()
{
    TypeTree* child = m_Current;
    m_Current = child->m_Father;
    if (m_Current == nullptr)
        return;
    // -1 is sticky: three floats sum to 12, but one variable-sized child makes every enclosing
    // node -1.
    if (m_Current->m_ByteSize == -1 || child->m_ByteSize == -1)
        m_Current->m_ByteSize = -1;
    else
        m_Current->m_ByteSize += child->m_ByteSize;
    // Climbs one level per EndField, so the root ends up marked if anything below it is aligned.
    if ((child->m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilder::BeginArray(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags)
{
    BeginField(name, typeName, sizeAddress, metaFlags);
    m_Current->m_IsArray = 1;
    AddIntChild("size", 0);
}

void TypeTreeBuilder::AddIntChild(const char* name, uint32_t metaFlags)
{
    BeginField(name, "int", nullptr, metaFlags);
    m_Current->m_ByteSize = 4;
    EndField();
}

void TypeTreeBuilder::EndArray()
{
    // Replaces the sum of the "size" and "data" children (4 + 4 for ints) before EndField passes
    // it to the parent.
    m_Current->m_ByteSize = -1;
    EndField();
}

void TypeTreeBuilder::SetVersion(int version)
{
    if (m_Current != nullptr)
        m_Current->m_Version = version;
}

void TypeTreeBuilder::Align()
{
    // Alignment belongs to the field just closed, so before the first child there is nothing to
    // mark.
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    m_Current->m_Children.back()->m_MetaFlag |= kAlignBytesFlag;
    m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilder::TransferTypeless(uint32_t* byteSize, const char* name, int metaFlags)
{
    BeginArray(name, "TypelessData", byteSize, uint32_t(metaFlags));
    BeginField("data", "UInt8", nullptr, uint32_t(metaFlags));
    m_Current->m_ByteSize = 1;
    EndField();
    EndArray();
    // Runs after EndArray, so the mark lands on the blob's node and not on its "data" child.
    Align();
}

void GenerateTypeTree(Object& object, TypeTree& root, uint32_t flags)
{
    const TypeTree defaults;
    root = defaults;
    root.m_Children.clear();
    // Without RTTI the size is 0, which fails the range test in BeginField, so no offsets are
    // recorded.
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    TypeTreeBuilder builder(root, flags, &object, rtti != nullptr ? rtti->size : 0);
    object.TransferTypeTree(builder);
}
