#pragma once

// Run-time copies of engine objects. A copy goes through each class's own
// binary serialization: every source is written into memory and read back
// into a fresh object of its class, then references between the sources are
// redirected to the copies. Cloning anything that lives on a game object
// copies that game object with all its components and its transform subtree.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"

// The block writer and the remap functor are the engine's only ones; the
// serialization library's in-memory copies use them too.
namespace Orvex
{
// (source id, clone id) pairs, sorted by source id, at most one pair per source.
// Temporary memory: lives for one instantiation call.
class TempRemapTable
{
public:
    typedef std::pair<int, int> Pair;
    typedef const Pair* const_iterator;

    TempRemapTable();

    // Keeps the order; a source already present is not inserted again (false).
    bool Insert(int sourceID, int cloneID);
    // The clone of the source, or 0 when the source is not in the table.
    int Find(int sourceID) const;
    bool Contains(int sourceID) const;
    // The source's pair, or null.
    const Pair* FindPair(int sourceID) const;

    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    const_iterator begin() const { return m_Pairs.begin(); }
    const_iterator end() const { return m_Pairs.end(); }
    const Pair& operator[](size_t i) const { return m_Pairs[i]; }

private:
    const Pair* LowerBound(int sourceID) const;

    DynamicArray<Pair> m_Pairs;
};

// The reference pass's functor: a source id becomes its clone's id, every
// other id (assets, objects outside the copy) stays as it is.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table)
        : m_Table(table)
    {
    }
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// An in-memory stream of 256-byte blocks under one memory label. Blocks stay
// where they are once made, so the written bytes are read back in place.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256,
        kInitialPointerCapacity = 256,
    };

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Stores the size and keeps exactly size / 256 + 1 blocks (at least
    // that many while spare blocks are kept).
    bool CompleteWriting(size_t finalSize) override;
    // A writer reused for many objects keeps the blocks of its largest one
    // instead of freeing and making them again object after object.
    void SetKeepsSpareBlocks(bool keeps) { m_KeepsSpareBlocks = keeps; }
    // Grows the block list to cover the block (new blocks 16-byte aligned).
    void LockBlock(int block, uint8_t*& start, uint8_t*& end) override;
    void UnlockBlock(int block) override;
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileSize() const override { return size_t(m_WrittenSize); }
    // GetAddressOfMemory is the base's: an error and null (blocks are not contiguous).

    uint8_t** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockPointerCapacity() const { return m_Blocks.capacity(); }
    int GetLockedBlockCount() const { return m_LockedBlocks; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    void ResizeBlocks(size_t count);

    uint64_t m_WrittenSize;
    int m_LockedBlocks;
    bool m_KeepsSpareBlocks = false;
    MemLabelId m_Label;
    DynamicArray<uint8_t*> m_Blocks;
};

// Clone, rename ("(Clone)") and awaken. Null for a null source.
Object* CloneObject(Object* source);
// Clone, rename, place at the world position and rotation, awaken.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Clone, rename and place without awakening; the caller awakens the copies
// with AwakeClonedObjects (after its own setup) and frees the table.
Object* CloneAndPlace(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table);
// Clears the hide flags of every clone in the table and awakens them in the
// loaded-object order (awake mode 4).
void AwakeClonedObjects(TempRemapTable& table);
// Produces the empty clones, copies the data, remaps references; answers the
// clone of the source.
Object* CloneObjectImpl(Object& source, TempRemapTable& table);

} // namespace Orvex

using Orvex::AwakeClonedObjects;
using Orvex::BlockMemoryCacheWriter;
using Orvex::CloneAndPlace;
using Orvex::CloneObject;
using Orvex::CloneObjectImpl;
using Orvex::InstantiateObject;
using Orvex::RemapFunctorTempRemapTable;
using Orvex::TempRemapTable;
