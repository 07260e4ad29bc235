/*
 * Runs script instances through the binary writer, the binary reader and the type tree builder,
 * with a fixture that installs the test classes first. WriteScriptFields yields bytes that
 * ReadScriptFields can load into an instance, WalkTypeTree steps through such bytes by a tree from
 * BuildScriptTypeTree, and Bytes composes the expected stream by hand.
 */
#pragma once

// Stream, type-tree and walking helpers shared by the field serialization tests.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/Serialization/Tests/ScriptFieldTestClasses.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

namespace ScriptFieldTests
{
class ScriptFieldTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so each starts with an empty object map and callback
    // log.
    void SetUp() override { InstallScriptFieldTestClasses(); }
};

// The instance's fields through a temporary (uncached) list, or a cache field.
inline std::vector<uint8_t> WriteScriptFields(SObject* instance, const ScriptCommandCacheField* cache = nullptr)
{
    std::vector<uint8_t> bytes;
    StreamedBinaryWrite writer;
    MemoryCacheWriter sink(bytes);
    writer.Init(0).InitWrite(sink);
    TransferScriptFieldsWrite(writer, instance, instance->GetClass(), cache);
    // Finishes the write before bytes is returned; the sink refers to that vector and does not own
    // it.
    writer.GetCursor().CompleteWriting();
    return bytes;
}

struct ScriptReadResult
{
    size_t consumed = 0;
    bool outOfBounds = false;
};

inline ScriptReadResult ReadScriptFields(SObject* instance, const std::vector<uint8_t>& bytes,
                                         const ScriptCommandCacheField* cache = nullptr, uint32_t flags = 0)
{
    StreamedBinaryRead reader;
    MemoryCacheReader source(bytes);
    CacheReadCursor& cursor = reader.Init(flags);
    cursor.InitRead(source, 0, bytes.size());
    TransferScriptFieldsRead(reader, instance, instance->GetClass(), cache);
    ScriptReadResult result;
    // Position and bounds state are taken before EndRead closes the cursor.
    result.consumed = cursor.GetPosition();
    result.outOfBounds = cursor.IsOutOfBounds();
    cursor.EndRead();
    return result;
}

// The fields' nodes under a root node "Base".
inline void BuildScriptTypeTree(TypeTree& root, const ScriptRuntime::Class& klass, SObject* instance)
{
    TypeTreeBuilder builder(root, 0);
    builder.BeginField("Base", klass.GetName().c_str(), instance, 0);
    // A bare nullptr has no pointed-to type, so the cast states which kind of cache argument is
    // meant.
    TransferScriptFieldsTypeTree(builder, instance, klass, static_cast<const ScriptCommandCacheField*>(nullptr));
    builder.EndField();
}

// Consumes a byte stream as the tree describes it: leaves by their size, arrays
// by their stored count, aligning after every node marked for it. Returns false
// on a node it cannot size.
inline bool WalkTypeTree(const TypeTree& node, const std::vector<uint8_t>& bytes, size_t& position)
{
    if (node.m_IsArray)
    {
        // An array node has two children, the count and the element, and the four count bytes must
        // still lie within the stream.
        if (node.m_Children.size() != 2 || position + 4 > bytes.size())
            return false;
        int32_t count;
        std::memcpy(&count, bytes.data() + position, 4);
        position += 4;
        if (count < 0)
            return false;
        // Child 1 describes one element and is walked again for each of them. A count of 0
        // consumes nothing more.
        for (int32_t i = 0; i < count; ++i)
            if (!WalkTypeTree(*node.m_Children[1], bytes, position))
                return false;
    }
    else if (node.m_Children.empty())
    {
        if (node.m_ByteSize <= 0)
            return false;
        // position may pass the end of bytes here. A true result means each node could be sized,
        // so compare position with the stream size as well.
        position += size_t(node.m_ByteSize);
    }
    else
    {
        for (const auto& child : node.m_Children)
            if (!WalkTypeTree(*child, bytes, position))
                return false;
    }
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. It applies after a node's whole
    // content, not after each element.
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        position = (position + 3) & ~size_t(3);
    return true;
}

// Little-endian golden bytes.
struct Bytes
{
    std::vector<uint8_t> data;
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& I32(int32_t v)
    {
        // Lowest byte first, so 258 gives 02 01 00 00. The shift works on the unsigned value,
        // which keeps negative numbers well defined.
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& F32(float v)
    {
        uint32_t bits;
        // Copies the bit pattern instead of converting the number: 1.0f becomes 00 00 80 3F.
        std::memcpy(&bits, &v, 4);
        return I32(int32_t(bits));
    }
    Bytes& Text(const std::string& s)
    {
        // Adds the characters alone, without length or terminator; put I32 before it and Pad4
        // after it where the format has them.
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Pad4()
    {
        // Pads relative to the start of data, so 6 bytes grow to 8, while an empty or already
        // aligned stream gets nothing.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

template <class T>
Ref<T> NewScript()
{
    return ScriptRuntime::New<T>();
}
} // namespace ScriptFieldTests
