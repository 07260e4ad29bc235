/*
 * Turns serialized bytes into a tree of Values and back, steered by a type tree. KindOfNode
 * decides how each node is stored, and Decoder and Encoder both switch on that kind, so a change
 * to the layout in one must be made in the other. Decoding checks bounds and reports the first
 * failure with the field's name; encoding has no failure path and relies on a well-formed tree.
 * Values keep pointers to their type tree nodes, so the type tree must outlive them.
 */
#include "Tools/DataBuilder/TypeTreeValue.h"

#include <cstring>

namespace DataBuilder
{
namespace
{
bool HasAlign(const TypeTree& node)
{
    return (node.m_MetaFlag & kAlignBytesFlag) != 0;
}

// Keeps a scalar within the 8 bytes of scalarBits. A childless node of another size, such as 0,
// becomes a kStruct without children and takes no bytes.
bool IsScalarSize(int32_t size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// Walks the data once from front to back, with m_Position as the shared cursor. The first failure
// sets `error` and ends the whole recursion, leaving the output partly filled.
class Decoder
{
public:
    Decoder(const uint8_t* data, size_t size)
        : m_Data(data),
          m_Size(size),
          m_Position(0)
    {
    }

    bool Decode(const TypeTree& node, Value& out)
    {
        out.node = &node;
        out.kind = KindOfNode(node);
        switch (out.kind)
        {
        case ValueKind::kScalar:
            // Fills only the low m_ByteSize bytes; the rest stay zero from a fresh Value. The
            // bytes 34 12 of a two-byte field give 0x1234 on a little-endian machine.
            if (!Read(&out.scalarBits, size_t(node.m_ByteSize), node))
                return false;
            break;
        case ValueKind::kString:
        {
            // A string of 5 bytes at position 0 ends at 4 + 5 = 9, and the alignment moves the
            // cursor to 12. If the string node has the flag as well, the second alignment below
            // changes nothing.
            int32_t length = 0;
            if (!ReadCount(length, 1, node))
                return false;
            out.text.assign(reinterpret_cast<const char*>(m_Data + m_Position), size_t(length));
            m_Position += size_t(length);
            // The align flag sits on the string's inner array node.
            if (HasAlign(*node.m_Children[0]))
                Align();
            break;
        }
        case ValueKind::kReference:
            if (!Read(&out.reference.fileID, 4, node) || !Read(&out.reference.pathID, 4, node))
                return false;
            break;
        case ValueKind::kTypeless:
        case ValueKind::kByteArray:
        {
            // The two kinds differ only in padding. With a count of 0 read at position 5, the
            // cursor stands at 9: typeless data stays there, while a byte array with the align
            // flag goes on to 12. That is why typeless data returns early, past the common
            // alignment.
            int32_t count = 0;
            if (!ReadCount(count, 1, node))
                return false;
            out.bytes.assign(m_Data + m_Position, m_Data + m_Position + count);
            m_Position += size_t(count);
            if (out.kind == ValueKind::kByteArray)
                break;
            // The stream pads typeless data only when it holds bytes.
            if (count > 0 && HasAlign(node))
                Align();
            return true;
        }
        case ValueKind::kArray:
        {
            int32_t count = 0;
            if (!ReadCount(count, 0, node))
                return false;
            // Child 0 describes the count and child 1 the element; KindOfNode gives kArray only to
            // nodes with exactly two children.
            const TypeTree& element = *node.m_Children[1];
            out.children.resize(size_t(count));
            for (int32_t i = 0; i < count; i++)
                if (!Decode(element, out.children[size_t(i)]))
                    return false;
            break;
        }
        case ValueKind::kStruct:
            out.children.resize(node.m_Children.size());
            for (size_t i = 0; i < node.m_Children.size(); i++)
                if (!Decode(*node.m_Children[i], out.children[i]))
                    return false;
            break;
        }
        // Runs after the node's whole content, so a struct's padding follows its last field.
        if (HasAlign(node))
            Align();
        return true;
    }

    size_t GetPosition() const { return m_Position; }
    std::string error;

private:
    bool Read(void* destination, size_t size, const TypeTree& node)
    {
        // The first test is needed because Align can move past the end. With size 10 and position
        // 12, the unsigned subtraction would wrap to a huge number and let the read through.
        if (m_Position > m_Size || m_Size - m_Position < size)
        {
            error = "field '" + node.m_Name + "' reaches past the end of the data";
            return false;
        }
        std::memcpy(destination, m_Data + m_Position, size);
        m_Position += size;
        return true;
    }
    // minElementSize 0: elements may be empty structures, so no bound from the count.
    bool ReadCount(int32_t& count, size_t minElementSize, const TypeTree& node)
    {
        if (!Read(&count, 4, node))
            return false;
        // The negative test comes first, before the cast to size_t. Read has succeeded here, so
        // m_Size - m_Position can't wrap. Even with minElementSize 0 the count may not exceed the
        // object's size, which bounds the resize in Decode: a count of 50 in 40 bytes is refused.
        if (count < 0 || (minElementSize > 0 && size_t(count) * minElementSize > m_Size - m_Position) ||
            size_t(count) > m_Size)
        {
            error = "field '" + node.m_Name + "' has a count of " + std::to_string(count) + " beyond the data";
            return false;
        }
        return true;
    }
    void Align()
    {
        // May pass the end by up to 3; the next read or the final size check reports it.
        m_Position = (m_Position + 3) & ~size_t(3);
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position;
};

// The mirror of Decoder: it appends to a buffer that may already hold other data, and measures
// padding from where its own output began.
class Encoder
{
public:
    explicit Encoder(std::vector<uint8_t>& out)
        : m_Out(out),
          m_Base(out.size())
    {
    }

    void Encode(const Value& value)
    {
        // The layout comes from the value's own node and kind, so both must be set and agree with
        // each other.
        const TypeTree& node = *value.node;
        switch (value.kind)
        {
        case ValueKind::kScalar:
            Write(&value.scalarBits, size_t(node.m_ByteSize));
            break;
        case ValueKind::kString:
        {
            // The length counts bytes, not characters.
            const int32_t length = int32_t(value.text.size());
            Write(&length, 4);
            Write(value.text.data(), value.text.size());
            if (HasAlign(*node.m_Children[0]))
                Align();
            break;
        }
        // Only the two ids are written. A targetName or targetFile still set here is dropped, so
        // names must be resolved beforehand.
        case ValueKind::kReference:
            Write(&value.reference.fileID, 4);
            Write(&value.reference.pathID, 4);
            break;
        case ValueKind::kTypeless:
        case ValueKind::kByteArray:
        {
            const int32_t count = int32_t(value.bytes.size());
            Write(&count, 4);
            Write(value.bytes.data(), value.bytes.size());
            if (value.kind == ValueKind::kByteArray)
                break;
            // Empty typeless data gets no padding, matching the early return in Decode.
            if (count > 0 && HasAlign(node))
                Align();
            return;
        }
        case ValueKind::kArray:
        {
            const int32_t count = int32_t(value.children.size());
            Write(&count, 4);
            for (const Value& element : value.children)
                Encode(element);
            break;
        }
        case ValueKind::kStruct:
            for (const Value& child : value.children)
                Encode(child);
            break;
        }
        if (HasAlign(node))
            Align();
    }

private:
    void Write(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + size);
    }
    void Align()
    {
        // Padding bytes are zero. If the buffer held 10 bytes at the start and 5 were added, 3
        // more follow, up to 18, which is 8 from m_Base. An object thus gets the same bytes
        // wherever it is appended.
        while ((m_Out.size() - m_Base) % 4 != 0)
            m_Out.push_back(0);
    }

    std::vector<uint8_t>& m_Out;
    size_t m_Base;
};
} // namespace

namespace
{
// An element stored as one byte with nothing after it: an array of such is
// held as its bytes (a font file's are millions).
bool IsPlainByte(const TypeTree& element)
{
    // An aligned element is excluded because padding would follow each one, so the elements would
    // not lie side by side. Other one-byte types, such as "bool", stay ordinary arrays with one
    // Value per element.
    return element.m_Children.empty() && element.m_ByteSize == 1 && !HasAlign(element) &&
           (element.m_Type == "char" || element.m_Type == "UInt8" || element.m_Type == "SInt8");
}
} // namespace

// The order of the tests matters: typeless data also has the array flag and must be caught before
// the general array test. The child counts tested here are what allow Decoder and Encoder to index
// m_Children without checking again.
ValueKind KindOfNode(const TypeTree& node)
{
    if (node.m_Type == "TypelessData" && node.m_IsArray)
        return ValueKind::kTypeless;
    if (node.m_IsArray && node.m_Children.size() == 2)
        return IsPlainByte(*node.m_Children[1]) ? ValueKind::kByteArray : ValueKind::kArray;
    if (node.m_Type == "string" && node.m_Children.size() == 1 && node.m_Children[0]->m_IsArray)
        return ValueKind::kString;
    if (node.m_Type.rfind("PPtr<", 0) == 0 && node.m_Children.size() == 2)
        return ValueKind::kReference;
    if (node.m_Children.empty() && IsScalarSize(node.m_ByteSize))
        return ValueKind::kScalar;
    return ValueKind::kStruct;
}

std::string ReferencedClassName(const TypeTree& node)
{
    if (node.m_Type.rfind("PPtr<", 0) != 0 || node.m_Type.back() != '>')
        return std::string();
    // Drops the 5 characters of "PPtr<" and the closing ">": "PPtr<Texture2D>" has 15 characters,
    // so 15 - 6 = 9 are kept, "Texture2D".
    return node.m_Type.substr(5, node.m_Type.size() - 6);
}

Value* Value::FindChild(const std::string& name)
{
    // Looks at direct children only and returns the first match. The pointer leads into
    // `children`, so it is no longer valid once that vector is resized.
    for (Value& child : children)
        if (child.node != nullptr && child.node->m_Name == name)
            return &child;
    return nullptr;
}

const Value* Value::FindChild(const std::string& name) const
{
    // The cast is sound because the other overload modifies nothing.
    return const_cast<Value*>(this)->FindChild(name);
}

Value MakeDefaultValue(const TypeTree& node)
{
    Value value;
    value.node = &node;
    value.kind = KindOfNode(node);
    // Only structs need children here, one for each field, so that FindChild and Encode find them
    // all. The other kinds are complete with Value's own defaults.
    if (value.kind == ValueKind::kStruct)
        for (const auto& child : node.m_Children)
            value.children.push_back(MakeDefaultValue(*child));
    return value;
}

bool DecodeValue(const TypeTree& root, const uint8_t* data, size_t size, Value& out, std::string& error)
{
    Decoder decoder(data, size);
    if (!decoder.Decode(root, out))
    {
        error = decoder.error;
        return false;
    }
    // Catches bytes left over as well as a final alignment past the end: a 10-byte object whose
    // last node aligns to 12 is refused. `out` is already filled by then, so it should be used
    // only when the result is true.
    if (decoder.GetPosition() != size)
    {
        error = "the type tree describes " + std::to_string(decoder.GetPosition()) + " bytes but the object wrote " +
                std::to_string(size);
        return false;
    }
    return true;
}

// Appends to `out` and keeps what is already there.
void EncodeValue(const Value& value, std::vector<uint8_t>& out)
{
    Encoder encoder(out);
    encoder.Encode(value);
}
} // namespace DataBuilder
