#pragma once

// An object's serialized bytes as a tree of values shaped by its type tree,
// so fields can be read and replaced by name without knowing the class. The
// byte rules are the binary stream's: scalars little-endian, arrays and strings
// an Int32 count then the elements, padding to 4 after every node that carries
// the align flag (typeless data only when it holds bytes).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/TypeTree.h"

namespace DataBuilder
{
enum class ValueKind
{
    kScalar,    // up to 8 raw little-endian bytes
    kString,    // "string": text
    kReference, // "PPtr<...>": a file reference
    kArray,     // a node with the array flag: elements shaped by its "data" child
    kByteArray, // an array of one-byte integers ("char", "UInt8", "SInt8"): its elements as bytes
    kTypeless,  // "TypelessData": raw bytes
    kStruct,    // anything else: children in type-tree order
};

ValueKind KindOfNode(const TypeTree& node);

// A reference as stored in a file, or a name still to be resolved.
struct ReferenceValue
{
    int32_t fileID = 0;
    int32_t pathID = 0;
    std::string targetName; // non-empty: an object of the description, by name
    std::string targetFile; // non-empty: an object of that file, by local id (pathID)
};

struct Value
{
    const TypeTree* node = nullptr; // borrowed from the class's type tree
    ValueKind kind = ValueKind::kStruct;
    uint64_t scalarBits = 0;
    std::string text;
    ReferenceValue reference;
    std::vector<uint8_t> bytes;  // typeless data, byte arrays
    std::vector<Value> children; // struct fields or array elements

    // The child of a struct by field name, or null.
    Value* FindChild(const std::string& name);
    const Value* FindChild(const std::string& name) const;
};

// A value of the node's shape with zero scalars, empty arrays and null references.
Value MakeDefaultValue(const TypeTree& node);

// Parses bytes [0, size) into a value tree. False (with a reason) when the bytes
// do not fit the tree: a count beyond the data, or bytes left over.
bool DecodeValue(const TypeTree& root, const uint8_t* data, size_t size, Value& out, std::string& error);

// Serializes the value tree. References must carry their final (file id, path id).
void EncodeValue(const Value& value, std::vector<uint8_t>& out);

// The class name inside "PPtr<...>" (empty for other types); "$" names of
// script types are returned as they stand.
std::string ReferencedClassName(const TypeTree& node);
} // namespace DataBuilder
