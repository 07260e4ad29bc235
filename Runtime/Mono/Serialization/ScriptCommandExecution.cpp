/*
 * Carries a script object's fields through a stream, type tree or reference pass by running a flat
 * list of function-pointer commands. An entry point picks a key, gets the class's list from its
 * cache or builds a temporary one, and a cursor loop calls each command with a shared context.
 * Commands with children take a sub-range off that cursor and run it over a nested object, value
 * or array element. Tables and lists are published by compare-and-swap, so threads may race to
 * build one. The remaining helpers resolve instance ids and wrappers and define the stored form of
 * curves and gradients.
 */
#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Mono/Serialization/ScriptCommandKinds.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// These four keys fill slots 0 to 3 of a table's seven; the other slots keep key 0 and lie past
// `count`, so lookups do not reach them.
const uint16_t kCacheKeyOrder[] = {kScriptCommandsRead, kScriptCommandsWrite, kScriptCommandsTypeTree,
                                   kScriptCommandsRemap};

// The list of one key. Only the class's first build reports what it meets;
// a later list's build walks the same fields and stays silent. The lists of a
// class whose reporting build said nothing are shared: a build of theirs
// again would say nothing either and make the same commands.
ScriptTransferCommandList* BuildScriptCommandList(ScriptCommandCache& cache, const Class& klass, uint16_t key,
                                                  uint8_t& depthError)
{
    // The exchange hands the old value to one caller per table as false, so when two threads build
    // different keys at once, just one of them reports.
    const bool reports = !cache.reported.exchange(true, std::memory_order_acq_rel);
    // Taken before the build: the generation found here goes to ShareScriptCommands, which can
    // then tell that the serialization classes changed while the list was being built.
    const SharedScriptCommands shared = FindSharedScriptCommands(klass, key);
    if (shared.list != nullptr)
    {
        // A build that never meets the depth limit still passes on a flag it was given.
        if (reports && depthError != 0)
            depthError = 1;
        return const_cast<ScriptTransferCommandList*>(shared.list);
    }
    // A depth flag that is already set on entry silences the depth report below, so such a build
    // cannot prove that the class has nothing to say.
    const bool provesQuiet = reports && depthError == 0;
    auto* list = new ScriptTransferCommandList;
    ScriptEnumReportScope enumReports(!reports);
    // Starting with the flag set marks the depth limit as already reported, which keeps a silent
    // build quiet. It also means the flag says something new afterwards only if it began as false.
    list->depthErrorReported = !reports || depthError != 0;
    // Built in the thread's scratch room, then copied once at its size: a
    // list grown in place reallocated and moved its commands again and again.
    thread_local std::vector<ScriptTransferCommand> scratch;
    // Lends the scratch vector's capacity to the list. The scratch is left with the list's empty
    // vector, so a build nested on the same thread would start from an empty one instead of
    // sharing this buffer.
    list->commands.swap(scratch);
    list->commands.clear();
    BuildScriptTransferCommands({&klass, &klass, &GetScriptSerializationClasses(), 0, key}, *list, nullptr, false);
    std::vector<ScriptTransferCommand> exact(list->commands.begin(), list->commands.end());
    list->commands.swap(exact);
    // After the swap `exact` holds the large buffer. Clearing keeps its capacity, and the next
    // swap returns it to the thread for the following build.
    exact.clear();
    scratch.swap(exact);
    const bool saidNothing = !list->depthErrorReported && !enumReports.ReportedAny();
    if (reports && list->depthErrorReported)
        depthError = 1;
    // The flag was working state and may have been preset, so it is cleared before the list is
    // published.
    list->depthErrorReported = false;
    // A silent build may share its list too, but only on the word of an earlier reporting build of
    // the class. Otherwise the list stays private and the table's destructor frees it.
    if (shared.classSaysNothing || (provesQuiet && saidNothing))
        return ShareScriptCommands(klass, key, list, shared.generation);
    return list;
}

// `transfer` is type-erased here, so its real type must be the one that the commands of `key` cast
// it back to. The list comes from the cache, or from the stack when there is no cache or no slot
// for the key; it has to outlive the execution, which ends before this returns.
template <class Transfer>
void RunScriptFieldTransfer(void* transfer, uint16_t key, SObject* instance, const Class& klass,
                            const ScriptCommandCacheField* cache)
{
    uint8_t depthError = 0;
    const ScriptTransferCommandList* list = GetScriptTransferCommands(cache, key, depthError);
    ScriptTransferCommandList temporary;
    if (list == nullptr)
    {
        BuildScriptTransferCommands({&klass, &klass, &GetScriptSerializationClasses(), 0, key}, temporary);
        list = &temporary;
    }
    ScriptTransferContext context;
    context.hasObjectHeader = true;
    context.data = instance;
    context.klass = &klass;
    ExecuteScriptTransferCommands(*list, transfer, context);
}

// Points at the cache's own member, so a table published through the result stays in that
// MonoScriptCache for later calls.
ScriptCommandCacheField CacheFieldOf(MonoScriptCache* cache)
{
    return {&cache->commandCache, cache->klass};
}
} // namespace

ScriptCommandCache::ScriptCommandCache()
{
    for (uint16_t key : kCacheKeyOrder)
        slots[count++].key = key;
}

ScriptCommandCache::~ScriptCommandCache()
{
    for (Slot& slot : slots)
    {
        // Relaxed is enough because destruction requires that no other thread still uses the
        // table. Shared lists are skipped, since later caches of the class go on using them.
        ScriptTransferCommandList* list = slot.list.load(std::memory_order_relaxed);
        if (list != nullptr && !list->shared)
            delete list;
    }
}

// Works in two published steps, first the table and then the key's list. Both are built without a
// lock, so a thread may do the work for nothing, but all callers end up with the same pointer.
// depthError is left untouched when the list already exists.
const ScriptTransferCommandList* GetScriptTransferCommands(const ScriptCommandCacheField* cache, uint16_t key,
                                                           uint8_t& depthError)
{
    if (cache == nullptr || cache->field == nullptr || cache->klass == nullptr)
        return nullptr;
    // The field is a plain pointer, so the atomic view supplies the ordering: acquire pairs with
    // the publishing exchange and makes the table's filled slots visible along with its address.
    std::atomic_ref<void*> published(*cache->field);
    auto* table = static_cast<ScriptCommandCache*>(published.load(std::memory_order_acquire));
    if (table == nullptr)
    {
        auto* fresh = new ScriptCommandCache;
        void* expected = nullptr;
        // On failure the exchange writes the winner's pointer into `expected`, which is why it can
        // be used below without another load.
        if (published.compare_exchange_strong(expected, fresh, std::memory_order_seq_cst))
            table = fresh;
        else
        {
            // Another thread published first: use its table.
            delete fresh;
            table = static_cast<ScriptCommandCache*>(expected);
        }
    }
    ScriptCommandCache::Slot* slot = nullptr;
    for (int i = 0; i < table->count && i < ScriptCommandCache::kSlotCount; ++i)
        if (table->slots[i].key == key)
            slot = &table->slots[i];
    // A key outside the table is not an error: the null makes RunScriptFieldTransfer build a
    // temporary list.
    if (slot == nullptr)
        return nullptr;
    if (ScriptTransferCommandList* built = slot->list.load(std::memory_order_acquire))
        return built;
    ScriptTransferCommandList* fresh = BuildScriptCommandList(*table, *cache->klass, key, depthError);
    ScriptTransferCommandList* expected = nullptr;
    if (slot->list.compare_exchange_strong(expected, fresh, std::memory_order_seq_cst))
        return fresh;
    // The losing list is freed unless it is the shared one. In that case it may be the very list
    // the winner published, and deleting it would leave the slot dangling.
    if (!fresh->shared)
        delete fresh;
    return expected;
}

// A pure lookup that builds nothing: null means that the key is unknown or that its list has not
// been built yet.
const ScriptTransferCommandList* FindScriptTransferCommands(const ScriptCommandCache& cache, uint16_t key)
{
    for (int i = 0; i < cache.count && i < ScriptCommandCache::kSlotCount; ++i)
        if (cache.slots[i].key == key)
            return cache.slots[i].list.load(std::memory_order_acquire);
    return nullptr;
}

// No thread may still be running a list of this table, because readers hold plain pointers with no
// reference count.
void DestroyScriptCommandCache(void* commandCache)
{
    delete static_cast<ScriptCommandCache*>(commandCache);
}

// The context is taken by value, so the transfer, cursor and array set here do not leak into the
// caller's. An empty list gives equal cursor ends and runs nothing.
void ExecuteScriptTransferCommands(const ScriptTransferCommandList& list, void* transfer,
                                   ScriptTransferContext initialContext)
{
    ScriptCommandCursor cursor;
    cursor.begin = cursor.next = list.commands.data();
    cursor.end = list.commands.data() + list.commands.size();
    initialContext.transfer = transfer;
    initialContext.arrayRef = nullptr;
    RunNestedScriptCommands(cursor, initialContext);
}

// The context is left pointing at `subCursor`, so nested runs need a context copy of their own;
// otherwise the outer loop's commands would take their children from a finished cursor.
void RunNestedScriptCommands(ScriptCommandCursor& subCursor, ScriptTransferContext& context)
{
    context.cursor = &subCursor;
    while (subCursor.next != subCursor.end)
    {
        // The cursor moves on before the call, so a command finds its first child at `next` and
        // can take its children from there. Whatever it takes is then skipped by this loop.
        const ScriptTransferCommand& command = *subCursor.next++;
        command.function(command, context);
    }
}

// With childCount 3 and five commands left, the sub-cursor gets three and the running cursor
// continues at the fourth. childCount must include grandchildren, because a nested command takes
// its own children out of this sub-range. A command has to call this even if it will not run the
// children, or they would run against the parent's object.
ScriptCommandCursor TakeNestedScriptCommands(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptCommandCursor& running = *context.cursor;
    const ptrdiff_t available = running.end - running.next;
    // A negative count takes nothing, and one that is too large takes what is left: 9 with four
    // remaining gives 4.
    const ptrdiff_t count = std::clamp<ptrdiff_t>(command.childCount, 0, available);
    ScriptCommandCursor sub;
    sub.begin = sub.next = running.next;
    sub.end = running.next + count;
    running.next = sub.end;
    return sub;
}

void TransferScriptFieldsRead(StreamedBinaryRead& reader, SObject* instance, const Class& klass,
                              const ScriptCommandCacheField* cache)
{
    RunScriptFieldTransfer<StreamedBinaryRead>(&reader, kScriptCommandsRead, instance, klass, cache);
}
void TransferScriptFieldsWrite(StreamedBinaryWrite& writer, SObject* instance, const Class& klass,
                               const ScriptCommandCacheField* cache)
{
    RunScriptFieldTransfer<StreamedBinaryWrite>(&writer, kScriptCommandsWrite, instance, klass, cache);
}
void TransferScriptFieldsTypeTree(TypeTreeBuilder& builder, SObject* instance, const Class& klass,
                                  const ScriptCommandCacheField* cache)
{
    RunScriptFieldTransfer<TypeTreeBuilder>(&builder, kScriptCommandsTypeTree, instance, klass, cache);
}
void TransferScriptFieldsReferences(ReferenceRemapper& remapper, bool rewrite, SObject* instance, const Class& klass,
                                    const ScriptCommandCacheField* cache)
{
    // Commands receive a single pointer, so the remapper and the rewrite choice travel together.
    // The pass can live on the stack because the walk finishes before this returns.
    ScriptReferencePass pass{remapper, rewrite};
    RunScriptFieldTransfer<ScriptReferencePass>(&pass, kScriptCommandsRemap, instance, klass, cache);
}

// A null cache is passed on as a null pointer, which selects the temporary list. The local field
// need only last for the call, as the table is stored behind the pointer it holds. The three
// overloads below work the same way.
void TransferScriptFieldsRead(StreamedBinaryRead& reader, SObject* instance, const Class& klass, MonoScriptCache* cache)
{
    ScriptCommandCacheField field = cache ? CacheFieldOf(cache) : ScriptCommandCacheField{nullptr, nullptr};
    TransferScriptFieldsRead(reader, instance, klass, cache ? &field : nullptr);
}
void TransferScriptFieldsWrite(StreamedBinaryWrite& writer, SObject* instance, const Class& klass,
                               MonoScriptCache* cache)
{
    ScriptCommandCacheField field = cache ? CacheFieldOf(cache) : ScriptCommandCacheField{nullptr, nullptr};
    TransferScriptFieldsWrite(writer, instance, klass, cache ? &field : nullptr);
}
void TransferScriptFieldsTypeTree(TypeTreeBuilder& builder, SObject* instance, const Class& klass,
                                  MonoScriptCache* cache)
{
    ScriptCommandCacheField field = cache ? CacheFieldOf(cache) : ScriptCommandCacheField{nullptr, nullptr};
    TransferScriptFieldsTypeTree(builder, instance, klass, cache ? &field : nullptr);
}
void TransferScriptFieldsReferences(ReferenceRemapper& remapper, bool rewrite, SObject* instance, const Class& klass,
                                    MonoScriptCache* cache)
{
    ScriptCommandCacheField field = cache ? CacheFieldOf(cache) : ScriptCommandCacheField{nullptr, nullptr};
    TransferScriptFieldsReferences(remapper, rewrite, instance, klass, cache ? &field : nullptr);
}

// ---------------------------------------------------------------------------
// Engine objects behind references

int ScriptObjectInstanceID(const SObject* scriptObject)
{
    // Reads the id at a fixed offset without checking the class, so the object must be one that
    // carries ScriptingEngineObjectData.
    if (scriptObject == nullptr)
        return 0;
    ScriptingEngineObjectData data;
    std::memcpy(&data, reinterpret_cast<const char*>(scriptObject) + kScriptingEngineObjectDataOffset, sizeof data);
    return data.instanceID;
}

Ref<SObject> InstanceIDToScriptingObject(int instanceID, const Class* fieldClass, uint32_t transferFlags)
{
    if (instanceID == 0)
        return {};
    const ScriptSerializationClasses& classes = GetScriptSerializationClasses();
    Ref<SObject> result;
    // An installed resolver replaces the registry path entirely, but its result still goes through
    // the class check below.
    if (classes.resolveInstanceID != nullptr)
        result = classes.resolveInstanceID(instanceID, transferFlags);
    else
    {
        ::Object* native = nullptr;
        if ((transferFlags & 0x800000) != 0)
        {
            // The lock covers the registry lookup alone and is released before ReadObjectThreaded,
            // so loading does not run while this function holds it. An object already in memory is
            // not read again.
            LockObjectCreation();
            native = FindObjectByInstanceIDUnlocked(instanceID);
            UnlockObjectCreation();
            if (native == nullptr && GetPersistentManagerPtr() != nullptr)
                native = GetPersistentManager().ReadObjectThreaded(instanceID);
        }
        else
            native = DereferenceInstanceID(instanceID);
        if (native != nullptr && classes.getOrCreateWrapper != nullptr)
            result = classes.getOrCreateWrapper(native);
    }
    // A reference field never receives an object it could not hold.
    if (result && fieldClass != nullptr && !result->IsInstanceOf(*fieldClass))
    {
        LogMessage("The object with instance id " + std::to_string(instanceID) + " is of class '" +
                       result->GetClass().GetName() + "', which does not fit a field of class '" +
                       fieldClass->GetName() + "'; the field is set to null.",
                   0, "", 0, kScriptingWarning, 0);
        return {};
    }
    return result;
}

// ---------------------------------------------------------------------------
// Built-in wrappers and nested objects

void* ScriptWrapperNativePointer(SObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    const Field* pointerField = wrapper->GetClass().GetField("m_Ptr");
    if (pointerField == nullptr)
        return nullptr;
    void* native;
    // The offset already counts the object header and the wrapper is a whole object, so nothing is
    // subtracted as it would be for an inline value.
    std::memcpy(&native, reinterpret_cast<char*>(wrapper) + pointerField->GetOffset(), sizeof native);
    return native;
}

// An existing object is kept with its contents. The reference can still be null afterwards if the
// class cannot be instantiated.
void EnsureScriptObject(const Class& klass, Ref<SObject>& reference)
{
    if (!reference)
        reference = NewConstructedScriptObject(klass);
}

void InvokeGUIStyleAfterDeserialize(SObject* style)
{
    const Class* guiStyle = GetScriptSerializationClasses().guiStyle;
    if (style == nullptr || guiStyle == nullptr)
        return;
    // The lookup uses the registered class, not the object's own, and that same class is passed to
    // the call.
    const Method* method = guiStyle->FindMethod("InternalOnAfterDeserialize", -1, SearchOptions::InstanceOnly);
    if (method != nullptr)
        InvokeScriptMethodNoArgs(*method, true, style, *guiStyle);
}

// `context.data` is a raw pointer, so the caller must keep the whole result alive while the
// children run. The copied context keeps the transfer but lets the children's cursor replace the
// parent's in the copy alone.
ResolvedScriptObject ResolveNestedScriptObject(const ScriptTransferCommand& command,
                                               const ScriptTransferContext& context)
{
    ResolvedScriptObject resolved;
    resolved.context = context;
    resolved.context.klass = command.typeClass;
    resolved.context.arrayRef = nullptr;
    const bool isValue = command.elementKind == int(TypeKind::ValueType);
    if (context.data != nullptr)
    {
        if (isValue)
        {
            resolved.context.hasObjectHeader = false;
            // An inline value has no header of its own, while its fields' offsets still count one.
            // A child at offset 16 therefore lands on the value's first byte, since
            // ScriptFieldAddress subtracts the 16 header bytes.
            resolved.context.data = ScriptFieldAddress(context, command.offset);
        }
        else
        {
            // Storing back makes a newly created object the field's value, so what the children
            // read into it reaches the owner.
            resolved.keepAlive = GetOrCreateFieldObject(*command.field, ScriptFieldOwner::Of(context), true);
            resolved.context.hasObjectHeader = true;
            resolved.context.data = resolved.keepAlive.Get();
        }
        return resolved;
    }
    resolved.context.hasObjectHeader = true;
    resolved.context.data = nullptr;
    if (!isValue)
    {
        // With no owner there is no field to fill. The object is made without running its
        // constructor, unlike in NewConstructedScriptObject, and keepAlive alone holds it. A value
        // type gets null data instead.
        resolved.keepAlive = ScriptRuntime::New(*command.typeClass);
        resolved.context.data = resolved.keepAlive.Get();
    }
    return resolved;
}

ScriptTransferContext NestedScriptArrayElementContext(const ScriptArrayRef& arrayRef, size_t index,
                                                      const Class& elementClass, const ScriptTransferContext& parent)
{
    ScriptTransferContext element = parent;
    element.klass = &elementClass;
    element.arrayRef = nullptr;
    // The index is not checked against the length here; the caller has to keep it in range.
    void* address = arrayRef.array->ElementAddress(index);
    if (elementClass.IsValueType())
    {
        element.hasObjectHeader = false;
        element.data = address;
        return element;
    }
    Ref<SObject>& slot = *static_cast<Ref<SObject>*>(address);
    // The new object goes straight into the array slot. That reference keeps it alive, so the raw
    // pointer put in the context needs no separate holder.
    if (!slot)
        slot = NewConstructedScriptObject(elementClass);
    element.hasObjectHeader = true;
    element.data = slot.Get();
    return element;
}

void RunNestedScriptCommandsOverArray(ScriptCommandCursor& children, const ScriptArrayRef& arrayRef, int32_t count,
                                      const Class& elementClass, const ScriptTransferContext& parent)
{
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptTransferContext element = NestedScriptArrayElementContext(arrayRef, size_t(i), elementClass, parent);
        // A run leaves `next` at the end, so without this rewind only the first element would be
        // transferred. A count of -1, meaning no array, skips the loop.
        children.next = children.begin;
        if (element.data != nullptr)
            RunNestedScriptCommands(children, element);
    }
}

// ---------------------------------------------------------------------------
// Streams of the built-in native values

bool CheckStoredScriptCount(StreamedBinaryRead& reader, int32_t count, size_t minElementSize)
{
    // Call this before allocating for a stored count. With 100 bytes left, a count of 10 at 16
    // bytes each needs 160 and is refused.
    CacheReadCursor& cursor = reader.GetCursor();
    if (cursor.IsOutOfBounds())
        return false;
    const size_t left = cursor.GetBytesLeft();
    if (count < 0)
    {
        // Asks for one byte more than is left, a request that cannot fit, so a negative count goes
        // through the same bounds check as an oversized one.
        cursor.CheckBounds(cursor.GetPosition(), left + 1);
        return false;
    }
    // A minimum size of 0 is raised to 1, so the count can never exceed the number of bytes left.
    const size_t need = size_t(count) * std::max<size_t>(minElementSize, 1);
    if (need > left)
    {
        cursor.CheckBounds(cursor.GetPosition(), need);
        return false;
    }
    return true;
}

// The order is the key count, four values per key, then the two infinity modes.
// DescribeAnimationCurve names the same sequence and ReadAnimationCurve consumes it, so the three
// must change together.
void WriteAnimationCurve(AnimationCurve& curve, StreamedBinaryWrite& writer)
{
    const int32_t count = curve.GetKeyCount();
    writer.GetCursor().Write(&count, 4);
    for (int i = 0; i < count; ++i)
    {
        Keyframe key = curve.GetKey(i);
        writer.TransferBasicData(key.time);
        writer.TransferBasicData(key.value);
        writer.TransferBasicData(key.inSlope);
        writer.TransferBasicData(key.outSlope);
    }
    int32_t pre = curve.GetPreInfinity();
    int32_t post = curve.GetPostInfinity();
    writer.TransferBasicData(pre);
    writer.TransferBasicData(post);
}

void ReadAnimationCurve(AnimationCurve& curve, StreamedBinaryRead& reader)
{
    int32_t count = 0;
    reader.GetCursor().Read(&count, 4);
    // A refused count becomes 0, so the curve ends up with no keys instead of a huge allocation
    // being tried.
    if (!CheckStoredScriptCount(reader, count, sizeof(Keyframe)))
        count = 0;
    std::vector<Keyframe> keys(static_cast<size_t>(count));
    // Keys are read as whole structs although they are written value by value, so Keyframe must
    // hold exactly those four values, in that order and without padding.
    if (count > 0)
        reader.ReadDirect(keys.data(), keys.size() * sizeof(Keyframe));
    curve.Assign(keys.begin(), keys.end());
    int32_t pre = 0;
    int32_t post = 0;
    reader.TransferBasicData(pre);
    reader.TransferBasicData(post);
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
}

void DescribeAnimationCurve(TypeTreeBuilder& builder)
{
    using ScriptFamilyDetail::AddLeaf;
    builder.SetVersion(2);
    builder.BeginField("m_Curve", "vector", nullptr, 1);
    builder.BeginArray("Array", "Array", nullptr, 0);
    builder.BeginField("data", "Keyframe", nullptr, 0);
    ScriptFamilyDetail::AddFloats(builder, {"time", "value", "inSlope", "outSlope"});
    builder.EndField();
    builder.EndArray();
    builder.EndField();
    AddLeaf(builder, "m_PreInfinity", "int", 4, 1);
    AddLeaf(builder, "m_PostInfinity", "int", 4, 1);
}

// Describes eight keys and eight times of each sort however many are in use; the two counts at the
// end tell how many apply. The order is grouped, with all colors first, then all color times, then
// all alpha times.
void DescribeGradient(TypeTreeBuilder& builder)
{
    using ScriptFamilyDetail::AddLeaf;
    static const char* const kKeys[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimes[8] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                               "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimes[8] = {"atime0", "atime1", "atime2", "atime3",
                                               "atime4", "atime5", "atime6", "atime7"};
    for (const char* key : kKeys)
    {
        builder.BeginField(key, "ColorRGBA", nullptr, 1);
        ScriptFamily<kScriptValueColor32>::Describe(builder);
        builder.EndField();
    }
    for (const char* time : kColorTimes)
        AddLeaf(builder, time, "UInt16", 2, 1);
    for (const char* time : kAlphaTimes)
        AddLeaf(builder, time, "UInt16", 2, 1);
    AddLeaf(builder, "m_NumColorKeys", "UInt8", 1, 1);
    AddLeaf(builder, "m_NumAlphaKeys", "UInt8", 1, 1);
    builder.Align();
}
