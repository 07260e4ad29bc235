#pragma once

// Serialization of a script object's fields. Every script class is reflected
// once into four flat command lists (read, write, type tree, references) kept
// in the class's method cache; transferring an object is a walk over its
// class's list. Nested serializable classes are flattened into the same list:
// a nested command is followed by its `childCount` child commands.
//
// Lists are built lock-free on whichever thread first needs them (main or
// preload thread) and published with one compare-and-swap; afterwards they are
// read-only and shared.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"

class StreamedBinaryRead;
class StreamedBinaryWrite;
class TypeTreeBuilder;
class TypeTree;
class ReferenceRemapper;
class MonoScriptCache;
class Object;

// Low byte: the transfer kind. High byte 1: only fields that can reach an
// object reference get commands.
enum ScriptCommandKey : uint16_t
{
    kScriptCommandsRead = 1,
    kScriptCommandsWrite = 3,
    kScriptCommandsTypeTree = 6,
    kScriptCommandsRemap = 0x107,
};
inline constexpr uint16_t kScriptCommandsReferencesOnly = 0x100;

// Meta flags every script field node carries; a Boolean adds 0x100.
inline constexpr int32_t kScriptFieldMetaFlags = 0x800;
inline constexpr int32_t kScriptBooleanMetaFlags = 0x100;
// Classes nested this deep (the script class itself is 0) get no further class or array fields.
inline constexpr int kScriptSerializationDepthLimit = 8;

// The script classes the field rules and the command choice test against (by
// identity), the loaded script assemblies, and the engine-object services the
// reference commands need. Filled from the script manager's common class table.
struct ScriptSerializationClasses
{
    const ScriptRuntime::Class* monoBehaviour = nullptr;
    const ScriptRuntime::Class* scriptableObject = nullptr;
    const ScriptRuntime::Class* systemObject = nullptr;
    const ScriptRuntime::Class* engineObject = nullptr; // OrvexEngine.Object
    const ScriptRuntime::Class* multicastDelegate = nullptr;
    const ScriptRuntime::Class* serializeField = nullptr;
    const ScriptRuntime::Class* serializePrivateVariables = nullptr;
    const ScriptRuntime::Class* serializationCallbackReceiver = nullptr;
    const ScriptRuntime::Method* onBeforeSerialize = nullptr;
    const ScriptRuntime::Method* onAfterDeserialize = nullptr;

    const ScriptRuntime::Class* vector3 = nullptr;
    const ScriptRuntime::Class* vector2 = nullptr;
    const ScriptRuntime::Class* vector4 = nullptr;
    const ScriptRuntime::Class* rect = nullptr;
    const ScriptRuntime::Class* quaternion = nullptr;
    const ScriptRuntime::Class* matrix4x4 = nullptr;
    const ScriptRuntime::Class* bounds = nullptr;
    const ScriptRuntime::Class* color = nullptr;
    const ScriptRuntime::Class* color32 = nullptr;
    const ScriptRuntime::Class* layerMask = nullptr;
    // Wrappers of native values; each keeps the native object's address in its field "m_Ptr".
    const ScriptRuntime::Class* animationCurve = nullptr;
    const ScriptRuntime::Class* gradient = nullptr;
    const ScriptRuntime::Class* rectOffset = nullptr;
    const ScriptRuntime::Class* guiStyle = nullptr;

    const ScriptRuntime::Module* coreLibrary = nullptr;
    // Assemblies the script manager loaded; nested classes must come from one of them.
    std::vector<const ScriptRuntime::Module*> scriptAssemblies;

    // Engine objects behind instance ids. Null: resolve through the object
    // registry (loading when needed) and wrap with getOrCreateWrapper.
    ScriptRuntime::Ref<ScriptRuntime::Object> (*resolveInstanceID)(int instanceID, uint32_t transferFlags) = nullptr;
    ScriptRuntime::Ref<ScriptRuntime::Object> (*getOrCreateWrapper)(::Object* native) = nullptr;
    // Instance id of the script asset of a class (for messages); null or 0: none.
    int (*findRuntimeScriptInstanceID)(const ScriptRuntime::Class& klass) = nullptr;
};

// The table in force; copies the record. Value classes whose size does not
// match the native value they are copied to are refused (logged, left null).
void SetScriptSerializationClasses(const ScriptSerializationClasses& classes);
const ScriptSerializationClasses& GetScriptSerializationClasses();

struct ScriptTransferCommand;
struct ScriptTransferContext;
typedef void (*ScriptTransferFunction)(const ScriptTransferCommand& command, ScriptTransferContext& context);

// One command; all kinds share the record so a list is a plain array.
struct ScriptTransferCommand
{
    ScriptTransferFunction function = nullptr;
    const ScriptRuntime::Field* field = nullptr;
    const char* name = nullptr;
    const char* typeName = nullptr;
    const ScriptRuntime::Class* typeClass = nullptr;
    int32_t kind = 0;
    int32_t offset = 0; // counts the 16-byte object header
    int32_t metaFlags = 0;
    const ScriptRuntime::Class* elementClass = nullptr; // the field's class, or the element class of an array or list
    int32_t elementKind = 0;
    const char* elementTypeName = nullptr;
    ScriptTransferFunction elementCommand = nullptr;
    int32_t childCount = 0;
    const ScriptRuntime::Method* callbackMethod = nullptr;
    uint8_t skipOnRead = 0;
    uint8_t isAfterPhase = 0;
};

struct ScriptTransferCommandList
{
    std::vector<ScriptTransferCommand> commands;
    bool depthErrorReported = false;
    bool shared = false; // kept for the class's later caches: no cache frees it
};

// The four lists of one class, each built on its first use and never changed
// after: a load reads, so it builds the read list alone. What a build reports
// (unsupported enums, the depth limit) is the same for every list, so only the
// class's first build reports it.
struct ScriptCommandCache
{
    static constexpr int kSlotCount = 7;
    struct Slot
    {
        uint16_t key = 0;
        std::atomic<ScriptTransferCommandList*> list{nullptr};
    };
    ScriptCommandCache();
    ~ScriptCommandCache();
    ScriptCommandCache(const ScriptCommandCache&) = delete;
    ScriptCommandCache& operator=(const ScriptCommandCache&) = delete;
    int32_t count = 0;
    Slot slots[kSlotCount];
    std::atomic<bool> reported{false};
};

// {managed array, count}: for a list its item array and its size. Count -1: no array.
struct ScriptArrayRef
{
    ScriptRuntime::Ref<ScriptRuntime::Array> array;
    int32_t count = -1;
};

struct ScriptCommandCursor
{
    const ScriptTransferCommand* begin = nullptr;
    const ScriptTransferCommand* next = nullptr;
    const ScriptTransferCommand* end = nullptr;
};

// The references pass and whether the functor's answers replace the references.
struct ScriptReferencePass
{
    ReferenceRemapper& remapper;
    bool rewrite;
};

struct ScriptTransferContext
{
    bool hasObjectHeader = true; // false: `data` is a value held inline in an object or array
    void* data = nullptr;        // null while a type tree is made from the class alone
    const ScriptRuntime::Class* klass = nullptr;
    ScriptCommandCursor* cursor = nullptr;
    void* transfer = nullptr; // the kind's transfer; a ScriptReferencePass for references
    ScriptArrayRef* arrayRef = nullptr;
};

// Address of a command's field in the context's object or inline value.
inline char* ScriptFieldAddress(const ScriptTransferContext& context, int32_t offset)
{
    return static_cast<char*>(context.data) + offset -
           (context.hasObjectHeader ? 0 : int32_t(ScriptRuntime::kObjectHeaderSize));
}

// Entry points. `instance` is the script object (not null); `cache` may be
// null, in which case a temporary list is built for this call only.
void TransferScriptFieldsRead(StreamedBinaryRead& reader, ScriptRuntime::Object* instance,
                              const ScriptRuntime::Class& klass, MonoScriptCache* cache);
void TransferScriptFieldsWrite(StreamedBinaryWrite& writer, ScriptRuntime::Object* instance,
                               const ScriptRuntime::Class& klass, MonoScriptCache* cache);
// `instance` may be null: the tree then depends on the class alone.
void TransferScriptFieldsTypeTree(TypeTreeBuilder& builder, ScriptRuntime::Object* instance,
                                  const ScriptRuntime::Class& klass, MonoScriptCache* cache);
// The remapper does not expose whether it rewrites, so the caller says so.
void TransferScriptFieldsReferences(ReferenceRemapper& remapper, bool rewrite, ScriptRuntime::Object* instance,
                                    const ScriptRuntime::Class& klass, MonoScriptCache* cache);

// Reads fields that were written under the layout `storedRoot` describes
// (its children are the stored fields): each field takes the stored data of
// its own name, or else of one of its former names, when the stored shape is
// its own; every other field keeps its value. False, with an error logged and
// nothing read, when the bytes do not fit the stored layout.
bool TransferScriptFieldsReadStored(const TypeTree& storedRoot, const std::vector<uint8_t>& storedBytes,
                                    ScriptRuntime::Object* instance, const ScriptRuntime::Class& klass,
                                    MonoScriptCache* cache, uint32_t flags = 0);

// The same over a bare command-cache field (the method cache's `commandCache`).
struct ScriptCommandCacheField
{
    void** field;                      // holds a ScriptCommandCache* or null
    const ScriptRuntime::Class* klass; // the class the lists describe
};
void TransferScriptFieldsRead(StreamedBinaryRead& reader, ScriptRuntime::Object* instance,
                              const ScriptRuntime::Class& klass, const ScriptCommandCacheField* cache);
void TransferScriptFieldsWrite(StreamedBinaryWrite& writer, ScriptRuntime::Object* instance,
                               const ScriptRuntime::Class& klass, const ScriptCommandCacheField* cache);
void TransferScriptFieldsTypeTree(TypeTreeBuilder& builder, ScriptRuntime::Object* instance,
                                  const ScriptRuntime::Class& klass, const ScriptCommandCacheField* cache);
void TransferScriptFieldsReferences(ReferenceRemapper& remapper, bool rewrite, ScriptRuntime::Object* instance,
                                    const ScriptRuntime::Class& klass, const ScriptCommandCacheField* cache);

// The list of a key, building and publishing the class's cache on first use.
// Null for a null cache. depthError is set when the build met the depth limit.
const ScriptTransferCommandList* GetScriptTransferCommands(const ScriptCommandCacheField* cache, uint16_t key,
                                                           uint8_t& depthError);
const ScriptTransferCommandList* FindScriptTransferCommands(const ScriptCommandCache& cache, uint16_t key);
// Frees a published cache (slot lists, then the table). Null does nothing.
void DestroyScriptCommandCache(void* commandCache);

struct ScriptCommandBuildContext
{
    const ScriptRuntime::Class* walkedClass = nullptr;
    const ScriptRuntime::Class* listClass = nullptr;
    const ScriptSerializationClasses* classes = nullptr;
    int depth = 0;
    uint16_t key = 0;
};
// Appends the commands of the walked class (bases first) to the list.
void BuildScriptTransferCommands(const ScriptCommandBuildContext& context, ScriptTransferCommandList& list,
                                 void* opaque = nullptr, bool isBase = false);

void ExecuteScriptTransferCommands(const ScriptTransferCommandList& list, void* transfer,
                                   ScriptTransferContext initialContext);
// Runs a sub-cursor's commands over the context (which gets the sub-cursor).
void RunNestedScriptCommands(ScriptCommandCursor& subCursor, ScriptTransferContext& context);
// Takes the next `childCount` commands off the running cursor as a sub-cursor.
ScriptCommandCursor TakeNestedScriptCommands(const ScriptTransferCommand& command, ScriptTransferContext& context);

bool IsScriptArrayOrList(const ScriptRuntime::Class& klass);
bool IsSerializableScriptClass(const ScriptRuntime::Class& klass, const ScriptSerializationClasses& classes);

// Script object of an instance id for a field of `fieldClass`: null for 0, for
// an object that cannot be found or loaded, and for an object whose script
// class is not `fieldClass` or derived from it (that case is logged).
ScriptRuntime::Ref<ScriptRuntime::Object> InstanceIDToScriptingObject(int instanceID,
                                                                      const ScriptRuntime::Class* fieldClass,
                                                                      uint32_t transferFlags);
// The instance id an engine object's script wrapper holds; 0 for null.
int ScriptObjectInstanceID(const ScriptRuntime::Object* scriptObject);

// Runs "InternalOnAfterDeserialize" on a script GUIStyle when the class has it.
void InvokeGUIStyleAfterDeserialize(ScriptRuntime::Object* style);
