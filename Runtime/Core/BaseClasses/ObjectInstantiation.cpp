/*
 * Copies an object and wakes the copy; for a GameObject or one of its components, the whole
 * hierarchy from that GameObject down is copied. The phases share one table from source id to
 * clone id: empty clones are made and linked, each source's data is streamed through memory blocks
 * into its clone, references between copied objects are redirected, and the clones are awakened
 * last. The table has to be complete before the data phase, because a reference may point at any
 * object of the copy. CloneObject and InstantiateObject run every phase, while CloneAndPlace and
 * CloneObjectImpl leave the awakening to their caller.
 */
#include "Runtime/Core/BaseClasses/ObjectInstantiation.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

namespace Orvex
{
namespace
{
const int kInitialRemapCapacity = 64;
}

// ---------------------------------------------------------------------------
// TempRemapTable

TempRemapTable::TempRemapTable()
    : m_Pairs(kMemTempAlloc)
{
    m_Pairs.reserve(kInitialRemapCapacity);
}

// Binary search, valid only while the pairs stay sorted by source id. Gives the first pair whose
// id is not below sourceID, or end() when all are smaller, so callers check both before using it.
const TempRemapTable::Pair* TempRemapTable::LowerBound(int sourceID) const
{
    return std::lower_bound(m_Pairs.begin(), m_Pairs.end(), sourceID,
                            [](const Pair& entry, int id) { return entry.first < id; });
}

// Keeps the pairs sorted and the source ids unique. A source already present keeps its first clone
// and the call returns false.
bool TempRemapTable::Insert(int sourceID, int cloneID)
{
    // A hierarchy walk mostly meets its sources in rising id order: those go on the end.
    if (m_Pairs.empty() || m_Pairs.back().first < sourceID)
    {
        m_Pairs.push_back(Pair(sourceID, cloneID));
        return true;
    }
    // Out-of-order ids land here: after 10 and 30 were appended, 20 finds the pair of 30 and is
    // inserted before it, giving 10, 20, 30.
    const Pair* at = LowerBound(sourceID);
    if (at != m_Pairs.end() && at->first == sourceID)
        return false;
    m_Pairs.insert(at, Pair(sourceID, cloneID));
    return true;
}

const TempRemapTable::Pair* TempRemapTable::FindPair(int sourceID) const
{
    const Pair* at = LowerBound(sourceID);
    return at != m_Pairs.end() && at->first == sourceID ? at : nullptr;
}

// Returns 0, the id that means no object, for a source without an entry.
int TempRemapTable::Find(int sourceID) const
{
    const Pair* at = FindPair(sourceID);
    return at != nullptr ? at->second : 0;
}

bool TempRemapTable::Contains(int sourceID) const
{
    return FindPair(sourceID) != nullptr;
}

int RemapFunctorTempRemapTable::GenerateInstanceID(int instanceID, uint32_t)
{
    // A null reference stays null even if a caller put id 0 into the table.
    if (instanceID == 0)
        return instanceID;
    // Assets and objects outside the copy mostly lie outside the sources' id range.
    if (m_Table.empty() || instanceID < m_Table.begin()->first || instanceID > (m_Table.end() - 1)->first)
        return instanceID;
    // Being inside the range does not prove membership: with sources 10 and 30, id 20 gets this
    // far, finds no pair and is returned unchanged, so the clone refers to the same outside object
    // as its source.
    const TempRemapTable::Pair* pair = m_Table.FindPair(instanceID);
    return pair != nullptr ? pair->second : instanceID;
}

// ---------------------------------------------------------------------------
// BlockMemoryCacheWriter

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label)
    : m_WrittenSize(0),
      m_LockedBlocks(0),
      m_Label(label),
      m_Blocks(label)
{
    m_Blocks.reserve(kInitialPointerCapacity);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        ORVEX_FREE(m_Label, block);
    m_Blocks.free();
}

// Shrinks from the back, so the blocks that remain keep their contents.
void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        ORVEX_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    // Growing the pointer array at least twofold spares a reallocation each time LockBlock asks
    // for one more block.
    if (count > m_Blocks.capacity())
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(m_Label, kBlockSize, 16)));
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t finalSize)
{
    m_WrittenSize = finalSize;
    // There is always at least one block, even for 0 bytes, so the first block can be read without
    // a check. A size of exactly kBlockSize gives 2.
    const size_t count = finalSize / kBlockSize + 1;
    if (!m_KeepsSpareBlocks || count > m_Blocks.size())
        ResizeBlocks(count);
    return true;
}

// Blocks are created on demand. Growth may move the array of pointers but not the blocks
// themselves, so ranges handed out earlier stay valid.
void BlockMemoryCacheWriter::LockBlock(int block, uint8_t*& start, uint8_t*& end)
{
    if (size_t(block) >= m_Blocks.size())
        ResizeBlocks(size_t(block) + 1);
    start = m_Blocks[size_t(block)];
    end = start + kBlockSize;
    m_LockedBlocks++;
}

void BlockMemoryCacheWriter::UnlockBlock(int)
{
    m_LockedBlocks--;
}

// ---------------------------------------------------------------------------
// Producing the empty clones

namespace
{
// A component leads to its owner. Null, for other objects or a component without an owner, makes
// CloneObjectImpl copy the object alone.
GameObject* FindGameObjectOf(Object& object)
{
    if (GameObject* go = dynamic_pptr_cast<GameObject>(&object))
        return go;
    if (Component* component = dynamic_pptr_cast<Component>(&object))
        return component->GetGameObjectPtr();
    return nullptr;
}

Object* ProduceClone(Object& source, TempRemapTable& table)
{
    Object* clone = Object::CreateObjectOfClass(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (clone == nullptr)
        return nullptr;
    // A script behaviour needs its script before it can read the script's fields.
    if (source.IsDerivedFrom(ClassID(MonoBehaviour)))
    {
        // Read up front, because the clone may already be freed after CopyScriptFrom; only its id
        // can then tell whether it survived.
        const int cloneID = clone->GetInstanceID();
        static_cast<Component&>(*clone).CopyScriptFrom(static_cast<Component&>(source));
        // Binding may destroy a behaviour whose script cannot be used.
        if (FindObjectByInstanceID(cloneID) == nullptr)
            return nullptr;
    }
    // Entered only once the clone is known to be alive. A source that failed has no entry, so the
    // data and awake phases pass it by.
    table.Insert(source.GetInstanceID(), clone->GetInstanceID());
    return clone;
}

// Copies go's hierarchy below and including go; the clone is a root.
GameObject* ProduceGameObjectClone(GameObject& go, TempRemapTable& table)
{
    GameObject* clone = static_cast<GameObject*>(ProduceClone(go, table));
    if (clone == nullptr)
        return nullptr;

    GameObject::Container& components = clone->GetComponentContainerInternal();
    components.reserve(size_t(go.GetComponentCount()));
    for (int i = 0; i < go.GetComponentCount(); i++)
    {
        // A component reference that no longer resolves has nothing to copy.
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        Component* componentClone = static_cast<Component*>(ProduceClone(*component, table));
        if (componentClone == nullptr)
            continue;
        // Owner and component list are linked by hand in both directions, since the data pass runs
        // with kIgnoreObjectLinks and leaves such links out.
        components.push_back(
            GameObject::ComponentPair{go.GetComponentClassIDAtIndex(i), PPtr<Component>(componentClone)});
        componentClone->SetGameObjectInternal(clone);
    }

    // The clone's transform is one of the components produced above, so it can't be looked up
    // before that loop. Without a transform on either side, no children are copied.
    Transform* transform = go.GetTransformPtr();
    Transform* transformClone = clone->GetTransformPtr();
    if (transform == nullptr || transformClone == nullptr)
        return clone;
    Transform::TransformList& childClones = transformClone->GetChildrenInternal();
    childClones.reserve(size_t(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childGO = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childGO == nullptr)
            continue;
        // Recursion fills the same table, so references between any two levels of the hierarchy
        // can be redirected later.
        GameObject* childClone = ProduceGameObjectClone(*childGO, table);
        Transform* childTransformClone = childClone != nullptr ? childClone->GetTransformPtr() : nullptr;
        if (childTransformClone == nullptr)
            continue;
        childTransformClone->SetParentInternal(transformClone);
        childClones.push_back(Transform::TransformLink(childTransformClone));
    }
    return clone;
}

// Each source through its write pass into the blocks, back through the clone's
// read pass, then the clone's references onto the copies.
void CopyDataAndRemap(const TempRemapTable& table)
{
    // One writer, reader and reference pass serve every object of the copy.
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    // Otherwise a small object after a large one would free blocks that the next large one must
    // allocate again.
    blocks.SetKeepsSpareBlocks(true);
    RemapFunctorTempRemapTable remap(table);
    StreamedBinaryWrite writer;
    StreamedBinaryRead reader;
    ReferenceRemapper references(kIgnoreObjectLinks, true);
    references.SetGenerateIDFunctor(&remap);
    // Links were set while producing, so the order of the objects does not matter here.
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* source = DereferenceInstanceID(pair.first);
        Object* clone = DereferenceInstanceID(pair.second);
        if (source == nullptr || clone == nullptr)
            continue;

        CacheWriteCursor& writeCursor = writer.Init(kIgnoreObjectLinks);
        writeCursor.InitWrite(blocks);
        source->TransferWrite(writer);
        writeCursor.CompleteWriting();

        // The reader works directly on the writer's blocks, so reading has to end before the next
        // object overwrites them.
        const size_t size = blocks.GetFileSize();
        MemoryCacherReadBlocks cacher(blocks.GetBlocks(), size, BlockMemoryCacheWriter::kBlockSize);
        CacheReadCursor& readCursor = reader.Init(kIgnoreObjectLinks);
        // Most objects fit the first block: read it as the whole source.
        if (size <= BlockMemoryCacheWriter::kBlockSize)
            readCursor.InitReadSingleBlock(cacher, blocks.GetBlocks()[0], size, 0, size);
        else
            readCursor.InitRead(cacher, 0, size);
        clone->TransferRead(reader);
        readCursor.EndRead();

        // Must follow the read, which leaves source ids in the clone. If the source refers to id
        // 30 and the table maps 30 to -8, the clone's reference changes from 30 to -8 here.
        clone->TransferReferences(references);
    }
}

void AppendCloneSuffix(Object& clone)
{
    std::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}

// For a component, the transform of its GameObject is moved; a clone without a transform is left
// as it is.
void Place(Object& clone, const Vector3f& position, const Quaternionf& rotation)
{
    GameObject* go = FindGameObjectOf(clone);
    Transform* transform = go != nullptr ? go->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    // A rect transform lays itself out on awake; it must do so before it is moved.
    if (transform->IsDerivedFrom(ClassID(RectTransform)))
        transform->AwakeAfterLoad(kDefaultAwakeFromLoad);
    transform->SetPosition(position);
    transform->SetRotation(rotation);
}
} // namespace

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    if (GameObject* go = FindGameObjectOf(source))
        ProduceGameObjectClone(*go, table);
    else
        ProduceClone(source, table);
    CopyDataAndRemap(table);
    // A component was copied along with its whole GameObject, so the table picks out the clone
    // that matches the object passed in.
    return FindObjectByInstanceID(table.Find(source.GetInstanceID()));
}

void AwakeClonedObjects(TempRemapTable& table)
{
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    // Every clone is queued before the first one awakes, so awake code meets copies whose data and
    // references are already complete. Clones that no longer exist are skipped.
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* clone = FindObjectByInstanceID(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    queue.AwakeAllInExecutionOrder(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

Object* CloneObject(Object* source)
{
    if (source == nullptr)
        return nullptr;
    TempRemapTable table;
    Object* clone = CloneObjectImpl(*source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    // Runs even when the requested clone is missing, as the table may hold other clones that still
    // need to awake. The name is set beforehand, so awake code sees the final one.
    AwakeClonedObjects(table);
    return clone;
}

// Renames and moves the clone but does not wake it. The caller passes the filled table to
// AwakeClonedObjects, also after a null result, as InstantiateObject does; awake code then finds
// the clone in its place.
Object* CloneAndPlace(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    Place(*clone, position, rotation);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = CloneAndPlace(source, position, rotation, table);
    AwakeClonedObjects(table);
    return clone;
}

} // namespace Orvex
