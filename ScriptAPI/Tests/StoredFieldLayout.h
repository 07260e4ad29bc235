#pragma once

// Stored script fields as a loader meets them: the bytes and the type tree
// that names each stored field, so tests can store data under older names.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTree.h"

namespace StoredFieldTesting
{
struct StoredLayout
{
    std::unique_ptr<TypeTree> tree = std::make_unique<TypeTree>(); // not movable itself
    std::vector<uint8_t> bytes;
};

// `fields(transfer)` transfers each stored field by its stored name; it runs
// once to name the layout and once to write the bytes.
template <class Fields>
StoredLayout StoreFields(Fields&& fields)
{
    StoredLayout stored;
    TypeTreeBuilder builder(*stored.tree, 0);
    builder.BeginField("Base", "Stored", nullptr, 0);
    fields(builder);
    builder.EndField();
    StreamedBinaryWrite writer;
    MemoryCacheWriter sink(stored.bytes);
    writer.Init(0).InitWrite(sink);
    fields(writer);
    writer.GetCursor().CompleteWriting();
    return stored;
}

// A script object's fields as written today, under today's names.
inline StoredLayout StoreScriptObject(ScriptRuntime::Object& instance)
{
    StoredLayout stored;
    TypeTreeBuilder builder(*stored.tree, 0);
    builder.BeginField("Base", instance.GetClass().GetName().c_str(), nullptr, 0);
    TransferScriptFieldsTypeTree(builder, &instance, instance.GetClass(), static_cast<MonoScriptCache*>(nullptr));
    builder.EndField();
    StreamedBinaryWrite writer;
    MemoryCacheWriter sink(stored.bytes);
    writer.Init(0).InitWrite(sink);
    TransferScriptFieldsWrite(writer, &instance, instance.GetClass(), static_cast<MonoScriptCache*>(nullptr));
    writer.GetCursor().CompleteWriting();
    return stored;
}

// Renames every node of the tree found in `names` (the bytes stay as they are).
inline void RenameStoredFields(TypeTree& node, const std::map<std::string, std::string>& names)
{
    if (auto it = names.find(node.m_Name); it != names.end())
        node.m_Name = it->second;
    for (auto& child : node.m_Children)
        RenameStoredFields(*child, names);
}

// Every field name in the tree, depth first.
inline void CollectStoredNames(const TypeTree& node, std::vector<std::string>& names)
{
    names.push_back(node.m_Name);
    for (const auto& child : node.m_Children)
        CollectStoredNames(*child, names);
}

inline bool ReadStoredFields(const StoredLayout& stored, ScriptRuntime::Object& instance)
{
    return TransferScriptFieldsReadStored(*stored.tree, stored.bytes, &instance, instance.GetClass(), nullptr);
}
} // namespace StoredFieldTesting
