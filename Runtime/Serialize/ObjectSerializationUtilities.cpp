/*
 * Moves object state through plain byte buffers by running the object's own transfer code against
 * memory-backed cursors. Copying between objects is a write followed by a read of the same bytes,
 * once the class and, for script components, the type trees have been compared. The path lookup
 * and the reference collection stand alone and share no state with the rest.
 */
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

void WriteObjectToVector(Object& object, std::vector<uint8_t>& buffer, uint32_t transferFlags)
{
    buffer.clear();
    MemoryCacheWriter sink(buffer);
    StreamedBinaryWrite writer;
    CacheWriteCursor& cursor = writer.Init(transferFlags);
    cursor.InitWrite(sink);
    object.TransferWrite(writer);
    // The position is taken before completion, and || runs CompleteWriting before size() is read,
    // so the comparison sees the finished buffer.
    const size_t written = cursor.GetPosition();
    if (!cursor.CompleteWriting() || written != buffer.size())
        ErrorString("Error while writing serialized data.");
}

bool ReadObjectFromVector(Object& object, const std::vector<uint8_t>& buffer, uint32_t transferFlags)
{
    MemoryCacheReader source(buffer);
    StreamedBinaryRead reader;
    CacheReadCursor& cursor = reader.Init(transferFlags);
    cursor.InitRead(source, 0, buffer.size());
    object.TransferRead(reader);
    // The cursor stops at the buffer's end and marks the attempt to go past it.
    const bool overran = cursor.IsOutOfBounds();
    const size_t end = cursor.EndRead();
    if (overran || end > buffer.size())
        ErrorString("Error while reading serialized data.");
    return !overran && end == buffer.size();
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.IsScriptComponent())
    {
        // Two behaviours of one class id can run scripts with different fields.
        TypeTree sourceTree;
        TypeTree destinationTree;
        // Built with the same flag as the transfer below, so the trees describe the layout that is
        // really exchanged.
        GenerateTypeTree(source, sourceTree, kIgnoreObjectLinks);
        GenerateTypeTree(destination, destinationTree, kIgnoreObjectLinks);
        if (!(sourceTree == destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    std::vector<uint8_t> buffer;
    WriteObjectToVector(source, buffer, kIgnoreObjectLinks);
    ReadObjectFromVector(destination, buffer, kIgnoreObjectLinks);
    destination.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// Walks one level per name. For "m_Pos.x" the first pass stops at the dot at index 5 and steps
// into m_Pos; the second finds no dot and returns x. An empty path or a trailing dot yields an
// empty name to match, not the current node. Of children with equal names the first wins. The
// result points into the tree and dies with it.
const TypeTree* FindTypeTreeChildByPath(const TypeTree& tree, const std::string& path)
{
    const TypeTree* current = &tree;
    size_t begin = 0;
    for (;;)
    {
        const size_t dot = path.find('.', begin);
        const size_t end = dot == std::string::npos ? path.size() : dot;
        const std::string_view name(path.data() + begin, end - begin);
        const TypeTree* match = nullptr;
        for (const std::unique_ptr<TypeTree>& child : current->m_Children)
        {
            if (child->m_Name == name)
            {
                match = child.get();
                break;
            }
        }
        if (match == nullptr)
            return nullptr;
        current = match;
        if (dot == std::string::npos)
            return current;
        begin = dot + 1;
    }
}

void CollectPPtrs(Object& object, std::set<int>& ids)
{
    IDCollectorFunctor collector(ids);
    // The root goes in by instance id, carrying the dependency flag as though a followed reference
    // had led to it.
    collector.GenerateInstanceID(object.GetInstanceID(), kCollectDependencyMetaFlag);
}
