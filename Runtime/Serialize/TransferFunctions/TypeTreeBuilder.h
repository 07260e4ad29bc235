/*
 * Runs the same Transfer code as the binary kinds but records the shape of the data instead of
 * moving it. A field opens a node, its traits call back to set a size or open children, and
 * closing it adds the result to the parent. Containers are described through one default-made
 * element, so an empty vector and a full one give the same tree.
 */
#pragma once

// Builds the TypeTree of an object: one node per field, with type names, byte
// sizes (-1 for variable-sized data), indices in creation order and flags.

#include <string>

#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

class TypeTreeBuilder : public TransferBase
{
public:
    // objectAddress/objectSize: the object being described, for byte offsets.
    TypeTreeBuilder(TypeTree& root, uint32_t flags, const void* objectAddress = nullptr, int objectSize = 0);

    // Both are false, so code that branches on reading or writing does neither here. These hide
    // the base's non-virtual versions, which works because Transfer templates see the concrete
    // type.
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }

    void BeginField(const char* name, const char* typeName, const void* dataAddress, uint32_t metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags);
    void EndArray();
    void SetVersion(int version);
    void Align();

    template <class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        BeginField(name, SerializeTraits<T>::GetTypeString(), &data, uint32_t(metaFlags));
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        // Needs an open field, since the size goes to the node that Transfer has just begun.
        m_Current->m_ByteSize = int32_t(sizeof(T));
    }
    void TransferUInt32(uint32_t& value, const char* name, int metaFlags = 0) { Transfer(value, name, metaFlags); }

    void TransferString(std::string&)
    {
        // A string node holds "Array", which holds "size" (4) and "data" (char, 1). Align then
        // marks "Array", matching the padding written after the characters.
        BeginArray("Array", "Array", nullptr, 0);
        char c = 0;
        Transfer(c, "data");
        EndArray();
        Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container&)
    {
        typedef typename Container::value_type Value;
        BeginArray("Array", "Array", nullptr, 0);
        // The element type must be default-constructible and must not contain a container of
        // itself, or the description would recurse without end.
        Value element{};
        Transfer(element, "data");
        EndArray();
    }
    template <class Map>
    void TransferSTLStyleMap(Map&)
    {
        typedef std::pair<typename Map::key_type, typename Map::mapped_type> Pair;
        BeginArray("Array", "Array", nullptr, 0);
        // Gives "data" the children "first" and "second", the order in which the binary kinds move
        // each entry.
        Pair element{};
        Transfer(element, "data");
        EndArray();
    }
    template <class Set>
    void TransferSTLStyleSet(Set&)
    {
        typedef typename Set::value_type Value;
        BeginArray("Array", "Array", nullptr, 0);
        Value element{};
        Transfer(element, "data");
        EndArray();
    }

    template <class T>
    void TransferPPtr(PPtr<T>&)
    {
        // Two 4-byte children bring the node to 8 bytes, the reference's kMinStreamSize.
        AddIntChild("m_FileID", 1);
        AddIntChild("m_PathID", 1);
    }

    void TransferTypeless(uint32_t* byteSize, const char* name, int metaFlags = 0);
    // Adds nothing, because TransferTypeless has already described both the count and the bytes.
    void TransferTypelessData(uint32_t, const void*) {}

    TypeTree* GetCurrent() const { return m_Current; }

private:
    void AddIntChild(const char* name, uint32_t metaFlags);

    TypeTree& m_Root;
    // Null before the first field opens and again once the root closes.
    TypeTree* m_Current;
    const char* m_ObjectAddress;
    int m_ObjectSize;
    // Next index to hand out; it advances only for nodes that receive one.
    int m_Index;
};

typedef TypeTreeBuilder TypeTreeGenerator;

// Resets `root` and fills it with the object's tree ("Base" of the class name).
void GenerateTypeTree(Object& object, TypeTree& root, uint32_t flags = 0);
