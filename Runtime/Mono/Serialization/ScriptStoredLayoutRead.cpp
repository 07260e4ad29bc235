// Reading script fields stored under another layout: the stored bytes are
// matched to the class's fields by name through the stored type tree, then
// read by the ordinary read commands. A field missing from the stored data, or
// stored with another shape, keeps its value; a field declared with former
// names takes data stored under one of them when its own name is absent.

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Serialization/ScriptFieldAccessors.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// A view only: the bytes must outlive it, and the vector behind them must not grow meanwhile.
struct ByteSpan
{
    const uint8_t* data;
    size_t size;
};

// Rounds up to the next multiple of four: 5 becomes 8, and 8 stays 8.
size_t AlignedTo4(size_t position)
{
    return (position + 3) & ~size_t(3);
}

// Reads a stored array length without moving the position. Fails when fewer than four bytes are
// left or the value is negative, so callers may convert the count to size_t.
bool ReadCount(const ByteSpan& in, size_t position, int32_t& count)
{
    if (position + 4 > in.size)
        return false;
    std::memcpy(&count, in.data + position, 4);
    return count >= 0;
}

// Moves past the data of one node. False when the data ends first.
bool SkipNode(const TypeTree& node, const ByteSpan& in, size_t& position)
{
    // An array node has two children, the length and the element. The data is a four-byte count
    // followed by the elements.
    if (node.m_IsArray != 0)
    {
        int32_t count = 0;
        if (node.m_Children.size() != 2 || !ReadCount(in, position, count))
            return false;
        position += 4;
        const TypeTree& element = *node.m_Children[1];
        // Elements of fixed size without padding are skipped in one step. Dividing the remaining
        // bytes keeps the product from overflowing: with 10 bytes left and elements of 4, a count
        // of 3 is refused because only 2 fit.
        if (element.m_Children.empty() && element.m_ByteSize > 0 && (element.m_MetaFlag & kAlignBytesFlag) == 0)
        {
            if (size_t(count) > (in.size - position) / size_t(element.m_ByteSize))
                return false;
            position += size_t(count) * size_t(element.m_ByteSize);
        }
        else
        {
            // Every element takes at least one byte unless its shape streams nothing.
            if (count > 0 && size_t(count) > in.size - position && element.m_ByteSize != 0)
                return false;
            for (int32_t i = 0; i < count; ++i)
                if (!SkipNode(element, in, position))
                    return false;
        }
    }
    else if (!node.m_Children.empty())
    {
        for (const auto& child : node.m_Children)
            if (!SkipNode(*child, in, position))
                return false;
    }
    else
    {
        // A leaf with a negative size gives no length to move by.
        if (node.m_ByteSize < 0)
            return false;
        position += size_t(node.m_ByteSize);
    }
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        position = AlignedTo4(position);
    // Leaves and padding move the position without a test of their own, so this is where they are
    // caught. An aligned node whose data ends at byte 5 needs 8 bytes to be present.
    return position <= in.size;
}

// The data of a node with every scalar zero and every array empty.
void AppendDefault(const TypeTree& node, std::vector<uint8_t>& out)
{
    // Four zero bytes are a count of zero, so nothing follows for the elements.
    if (node.m_IsArray != 0)
        out.insert(out.end(), 4, 0);
    else if (!node.m_Children.empty())
        for (const auto& child : node.m_Children)
            AppendDefault(*child, out);
    else if (node.m_ByteSize > 0)
        out.insert(out.end(), size_t(node.m_ByteSize), 0);
    // Padding is measured from the start of `out`, so the buffer has to begin where the data
    // begins. An aligned one-byte leaf at its start takes four bytes.
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        out.resize(AlignedTo4(out.size()), 0);
}

// The data of a new element, so fields the stored elements lack keep what the
// class's constructor gives them; zeros where no element can be made.
std::vector<uint8_t> ElementDefaults(const TypeTree& elementNode, const Class& elementClass)
{
    std::vector<uint8_t> bytes;
    // Value types skip the construction and get the zeros below.
    if (!elementClass.IsValueType())
        if (Ref<SObject> element = NewConstructedScriptObject(elementClass))
        {
            StreamedBinaryWrite writer;
            MemoryCacheWriter sink(bytes);
            writer.Init(0).InitWrite(sink);
            TransferScriptFieldsWrite(writer, element.Get(), elementClass, static_cast<MonoScriptCache*>(nullptr));
            writer.GetCursor().CompleteWriting();
            size_t position = 0;
            // The bytes are used only if the element's tree describes them exactly to the end, as
            // ConvertFields will walk them by that tree.
            if (SkipNode(elementNode, {bytes.data(), bytes.size()}, position) && position == bytes.size())
                return bytes;
            // The zeros must start at position 0, not behind rejected bytes.
            bytes.clear();
        }
    AppendDefault(elementNode, bytes);
    return bytes;
}

// Same bytes for the same value: type, size, array-ness, alignment and the
// shape of the children (by name too, as built-in types name theirs fixedly).
bool SameShape(const TypeTree& a, const TypeTree& b)
{
    // The names of the two nodes themselves are not compared, so a field stored under a former
    // name can still match. A renamed child makes the shapes differ, which leads ConvertField to
    // go through the fields one by one.
    if (a.m_Type != b.m_Type || a.m_ByteSize != b.m_ByteSize || a.m_IsArray != b.m_IsArray ||
        (a.m_MetaFlag & kAlignBytesFlag) != (b.m_MetaFlag & kAlignBytesFlag) ||
        a.m_Children.size() != b.m_Children.size())
        return false;
    for (size_t i = 0; i < a.m_Children.size(); ++i)
        if (a.m_Children[i]->m_Name != b.m_Children[i]->m_Name || !SameShape(*a.m_Children[i], *b.m_Children[i]))
            return false;
    return true;
}

// Where a stored field lies: its node and the bytes from `begin` up to, not including, `end`. The
// node belongs to the stored tree, which has to outlive this.
struct NodeData
{
    const TypeTree* node;
    size_t begin;
    size_t end;
};

// Builds data in the layout of the current class by walking its tree in order and appending, for
// each field, either stored bytes or the current ones. When a conversion fails, the output is left
// half filled and must not be read.
class StoredLayoutConverter
{
public:
    explicit StoredLayoutConverter(std::vector<uint8_t>& out)
        : m_Out(out)
    {
    }

    // The children of `current` (fields of `klass`) from the children of `stored`.
    bool ConvertFields(const TypeTree& current, const ByteSpan& currentIn, size_t& currentPos, const TypeTree& stored,
                       const ByteSpan& storedIn, size_t& storedPos, const Class* klass)
    {
        // All stored fields are located before any is matched, since their order may differ from
        // the class's. This also leaves storedPos behind the last one, which is where the next
        // array element starts.
        std::vector<NodeData> storedFields;
        for (const auto& child : stored.m_Children)
        {
            NodeData data{child.get(), storedPos, storedPos};
            if (!SkipNode(*child, storedIn, storedPos))
                return false;
            data.end = storedPos;
            storedFields.push_back(data);
        }
        for (const auto& childPtr : current.m_Children)
        {
            const TypeTree& child = *childPtr;
            const size_t begin = currentPos;
            // Moved on even if the field takes stored data, so the next field's current value is
            // found.
            if (!SkipNode(child, currentIn, currentPos))
                return false;
            const Field* field = klass != nullptr ? klass->GetField(child.m_Name) : nullptr;
            // The field's own name wins, then the former names in their listed order. A field
            // "speed" with former name "velocity" takes "speed" when both are stored.
            const NodeData* match = FindStored(storedFields, child.m_Name);
            for (size_t i = 0; match == nullptr && field != nullptr && i < field->formerNames.size(); ++i)
                match = FindStored(storedFields, field->formerNames[i]);
            if (!ConvertField(child, {currentIn, begin, currentPos}, match, storedIn, field))
                return false;
            // Converted classes and arrays come without the padding that follows them. After a
            // plain copy this usually adds nothing, as the copied range already includes it.
            if ((child.m_MetaFlag & kAlignBytesFlag) != 0)
                m_Out.resize(AlignedTo4(m_Out.size()), 0);
        }
        return true;
    }

private:
    struct Extent
    {
        ByteSpan in;
        size_t begin;
        size_t end;
    };

    static const NodeData* FindStored(const std::vector<NodeData>& fields, const std::string& name)
    {
        for (const NodeData& data : fields)
            if (data.node->m_Name == name)
                return &data;
        return nullptr;
    }

    // Copies bytes that were laid out from a position of the same alignment.
    bool Copy(const ByteSpan& in, size_t begin, size_t end)
    {
        // Padding inside the range depends on where it started. Bytes from position 6 may go to
        // position 10, both two past a boundary, but not to 8. A refusal fails the whole
        // conversion.
        if (m_Out.size() % 4 != begin % 4)
            return false;
        m_Out.insert(m_Out.end(), in.data + begin, in.data + end);
        return true;
    }

    // Null for arrays and lists as well, whose elements are handled through ElementClassOf
    // instead.
    static const Class* NestedClassOf(const Field* field)
    {
        if (field == nullptr)
            return nullptr;
        const Class& klass = field->GetType().GetClass();
        return IsScriptArrayOrList(klass) ? nullptr : &klass;
    }
    static const Class* ElementClassOf(const Field* field)
    {
        if (field == nullptr || !IsScriptArrayOrList(field->GetType().GetClass()))
            return nullptr;
        return ScriptArrayField::ElementClassOf(field->GetType().GetClass());
    }
    // An array or list field is a node with one child, the array node proper, and it is that child
    // which is returned. Null for any other shape.
    static const TypeTree* ArrayNodeOf(const TypeTree& node)
    {
        if (node.m_IsArray != 0 || node.m_Children.size() != 1 || node.m_Children[0]->m_IsArray == 0 ||
            node.m_Children[0]->m_Children.size() != 2)
            return nullptr;
        return node.m_Children[0].get();
    }

    // Tries the cases from exact to loose: no stored data, the same shape, a nested class, an
    // array of a nested class. What fits none of them keeps its current bytes.
    bool ConvertField(const TypeTree& child, const Extent& current, const NodeData* stored, const ByteSpan& storedIn,
                      const Field* field)
    {
        if (stored == nullptr)
            return Copy(current.in, current.begin, current.end);
        const TypeTree& storedNode = *stored->node;
        if (SameShape(child, storedNode))
            return Copy(storedIn, stored->begin, stored->end);

        // A nested class whose own fields may have been renamed.
        const bool isStruct = child.m_IsArray == 0 && !child.m_Children.empty() && ArrayNodeOf(child) == nullptr;
        if (isStruct && child.m_Type == storedNode.m_Type && storedNode.m_IsArray == 0 &&
            ArrayNodeOf(storedNode) == nullptr && !storedNode.m_Children.empty() && NestedClassOf(field) != nullptr)
        {
            // Local positions, because the caller has already moved its own past both ranges.
            size_t currentPos = current.begin;
            size_t storedPos = stored->begin;
            return ConvertFields(child, current.in, currentPos, storedNode, storedIn, storedPos, NestedClassOf(field));
        }

        // An array or list of a nested class: each stored element converted.
        const TypeTree* array = ArrayNodeOf(child);
        const TypeTree* storedArray = ArrayNodeOf(storedNode);
        const Class* element = ElementClassOf(field);
        if (array != nullptr && storedArray != nullptr && element != nullptr && child.m_Type == storedNode.m_Type &&
            !array->m_Children[1]->m_Children.empty() && !storedArray->m_Children[1]->m_Children.empty())
        {
            int32_t count = 0;
            if (!ReadCount(storedIn, stored->begin, count))
                return false;
            // The length is taken over unchanged; only the elements are laid out anew.
            m_Out.insert(m_Out.end(), reinterpret_cast<const uint8_t*>(&count),
                         reinterpret_cast<const uint8_t*>(&count) + 4);
            const TypeTree& elementNode = *array->m_Children[1];
            // Made once and walked again from position 0 for each element. If two elements are
            // stored with fields a and b and the class now has a and c, each gets its own a, the
            // default c, and b is dropped.
            const std::vector<uint8_t> defaults = ElementDefaults(elementNode, *element);
            const ByteSpan defaultIn{defaults.data(), defaults.size()};
            size_t storedPos = stored->begin + 4;
            for (int32_t i = 0; i < count; ++i)
            {
                size_t defaultPos = 0;
                // Moves storedPos past one stored element, so the loop needs no element size.
                if (!ConvertFields(elementNode, defaultIn, defaultPos, *storedArray->m_Children[1], storedIn, storedPos,
                                   element))
                    return false;
            }
            return true;
        }
        // Stored with another type: the field keeps its value.
        return Copy(current.in, current.begin, current.end);
    }

    std::vector<uint8_t>& m_Out;
};
} // namespace

// Converts the stored bytes to the class's present layout and reads the result with the ordinary
// commands. The object is read into only after the whole conversion has succeeded.
bool TransferScriptFieldsReadStored(const TypeTree& storedRoot, const std::vector<uint8_t>& storedBytes,
                                    SObject* instance, const Class& klass, MonoScriptCache* cache, uint32_t flags)
{
    TypeTree currentRoot;
    {
        TypeTreeBuilder builder(currentRoot, 0);
        // The root's name and type play no part in the matching, which starts at its children.
        builder.BeginField("Base", klass.GetName().c_str(), nullptr, 0);
        TransferScriptFieldsTypeTree(builder, instance, klass, cache);
        builder.EndField();
    }
    std::vector<uint8_t> currentBytes;
    {
        StreamedBinaryWrite writer;
        MemoryCacheWriter sink(currentBytes);
        writer.Init(flags).InitWrite(sink);
        // The object's present values are written out first; fields without usable stored data are
        // filled from these bytes.
        TransferScriptFieldsWrite(writer, instance, klass, cache);
        writer.GetCursor().CompleteWriting();
    }

    std::vector<uint8_t> converted;
    const ByteSpan currentIn{currentBytes.data(), currentBytes.size()};
    const ByteSpan storedIn{storedBytes.data(), storedBytes.size()};
    StoredLayoutConverter converter(converted);
    size_t currentPos = 0;
    size_t storedPos = 0;
    // The current bytes must be used up exactly, or the tree did not describe them. Stored bytes
    // left over at the end are not an error.
    if (!converter.ConvertFields(currentRoot, currentIn, currentPos, storedRoot, storedIn, storedPos, &klass) ||
        currentPos != currentBytes.size())
    {
        ErrorString("The stored fields of a '" + klass.GetFullName() +
                    "' do not match their stored layout; the object keeps its values.");
        return false;
    }

    StreamedBinaryRead reader;
    MemoryCacheReader source(converted);
    // The same flags as for the writer above, since part of the converted data comes from it
    // unchanged.
    CacheReadCursor& cursor = reader.Init(flags);
    cursor.InitRead(source, 0, converted.size());
    TransferScriptFieldsRead(reader, instance, klass, cache);
    cursor.EndRead();
    return true;
}
