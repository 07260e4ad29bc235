/*
 * Turns a script class into a flat list of transfer commands for one key: read, write, type tree
 * or remap. The walk takes base classes first, decides for each field whether it is serialized,
 * picks a command by its type, and places the commands of a nested class right behind the command
 * that nests them. Finished lists and base class walks are kept in tables shared between threads
 * under one mutex. SetScriptSerializationClasses has to install the known classes first. A caller
 * then takes the generation from FindSharedScriptCommands, builds, and passes that generation to
 * ShareScriptCommands, which keeps the list only if the classes have not been replaced meanwhile.
 */
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Serialization/ScriptCommandKinds.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// Fields whose unsupported enum was already reported by the cache build running on this thread.
thread_local std::vector<const Field*>* tReportedEnumFields = nullptr;
// While set, an unsupported enum is still counted and remembered as met, but not logged.
thread_local bool tEnumReportsSilent = false;
// Depth limits and unsupported enums met by this thread's builds, reported or
// not: a base class's commands are kept only when their walk met neither.
thread_local uint32_t tReportableMet = 0;

// Installing new classes assigns into this one object, so its address stays the same.
// AddBaseClassCommands relies on that address to tell the installed table from one a caller made.
ScriptSerializationClasses& ClassTable()
{
    static ScriptSerializationClasses table;
    return table;
}

// The mutex guards every other member. The pointers in lists are borrowed from owned, so clearing
// lists frees nothing.
struct SharedCommandLists
{
    std::mutex mutex;
    // Goes up by one with each change of the serialization classes, so a build begun before the
    // change can be told from a current one.
    uint64_t generation = 0;
    std::map<std::pair<const Class*, uint16_t>, ScriptTransferCommandList*> lists;
    // Classes for which a list of the current generation was handed in, whatever its key.
    std::set<const Class*> quiet;
    // The commands of a base class's walk, by (base, key, depth): many script
    // classes share a base, whose fields each of their lists walked again.
    std::map<std::tuple<const Class*, uint16_t, int>, std::vector<ScriptTransferCommand>> bases;
    // Every list ever kept: caches made before a change of the classes may
    // still point at one.
    std::vector<std::unique_ptr<ScriptTransferCommandList>> owned;
};

SharedCommandLists& SharedLists()
{
    static SharedCommandLists shared;
    return shared;
}

// A null class passes, as there is nothing to compare. A mismatch is logged and makes the caller
// empty that slot.
bool HasValueSize(const Class* klass, size_t size, const char* what)
{
    if (klass == nullptr || klass->GetLayout().valueSize == size)
        return true;
    ErrorString(std::string("Script value class ") + klass->GetFullName() + " does not match the native " + what +
                " it is serialized as; its fields are left out");
    return false;
}

// One field on its way to a command. For an array or list a copy is made in which klass and kind
// describe the element while field stays the declaring field, so a message about an element still
// names the right field.
struct ScriptFieldCandidate
{
    const Field* field = nullptr;
    const Class* klass = nullptr;
    int kind = 0;
    uint32_t attributes = 0;
    const char* name = nullptr;
    uint16_t key = 0;
    int32_t metaFlags = 0;
    int depth = 0;
    const ScriptSerializationClasses* classes = nullptr;
};

int KindOf(const Class& klass)
{
    return int(klass.GetType().kind);
}

// Char, Int16, UInt16, UInt32, Int64, UInt64: only ever serialized as list elements.
bool IsUnserializedKind(int kind)
{
    // The mask has bits 3, 6, 7, 9, 10 and 11 set. Int32 is kind 8: shifting gives 0xE, whose low
    // bit is clear, so it passes. The range check keeps the shift within the 32 bits of the mask.
    return kind >= 0 && kind < 30 && ((0xEC8u >> kind) & 1u) != 0;
}

std::string ScriptClassDisplayName(const Class& klass)
{
    if (klass.GetNamespace().empty())
        return klass.GetName();
    return klass.GetNamespace() + "::" + klass.GetName();
}

// Decides whether a field gets a command at all and sets its starting meta flags. Refusals by
// attribute, type, depth and name come first; a field that survives them must still be public or
// be marked for serialization.
bool IsSerializedScriptField(ScriptFieldCandidate& candidate, const Class& walked, int depth,
                             ScriptTransferCommandList& list, const ScriptSerializationClasses& classes)
{
    candidate.metaFlags = kScriptFieldMetaFlags;
    // Any one of these bits refuses the field, and since this comes first, neither public access
    // nor a serialization attribute can bring it back.
    if ((candidate.attributes & 0xB0) != 0)
        return false;
    if (IsUnserializedKind(candidate.kind))
        return false;
    // This applies to arrays alone. A generic list with such an element passes here and gets its
    // command from the element type later.
    if (candidate.kind == int(TypeKind::SZArray))
    {
        const Class* element = candidate.klass->GetElementClass();
        if (element == nullptr || IsUnserializedKind(KindOf(*element)))
            return false;
    }
    if (candidate.kind == int(TypeKind::Class))
    {
        if (classes.multicastDelegate != nullptr && candidate.klass->IsSubclassOf(*classes.multicastDelegate))
            return false;
        // A class field of its own declaring type would nest without end. An engine object is
        // exempt because it is stored as a reference and not nested. Only the declaring class is
        // compared, so a cycle from one class through a second and back passes here and is ended
        // by the depth limit.
        const bool isEngineObject =
            classes.engineObject != nullptr && candidate.klass->IsSubclassOf(*classes.engineObject);
        if (candidate.klass == &candidate.field->GetParent() && !isEngineObject)
            return false;
    }
    // At the limit, class fields, arrays and lists are refused, since they are what can close a
    // cycle. Numbers, strings and structs still pass; a struct cannot contain itself except
    // through one of the refused kinds.
    if (depth >= kScriptSerializationDepthLimit &&
        (candidate.kind == int(TypeKind::Class) || IsScriptArrayOrList(*candidate.klass)))
    {
        // Counted even when the message was already given, so that a base class walk cut short
        // here is not kept for reuse.
        tReportableMet++;
        if (!list.depthErrorReported)
        {
            // The script's instance id is looked up on the main thread alone and when a lookup
            // function is set; otherwise the message carries 0.
            int instanceID = 0;
            if (CurrentThreadIsMainThread() && classes.findRuntimeScriptInstanceID != nullptr)
                instanceID = classes.findRuntimeScriptInstanceID(walked);
            LogMessage("Serialization depth limit exceeded at '" + ScriptClassDisplayName(walked) +
                           "'. There may be an object composition cycle in one or more of your serialized classes.",
                       0, "", 0, kError, instanceID);
            list.depthErrorReported = true;
        }
        return false;
    }
    if (candidate.field->GetName().find('.') != std::string::npos)
        return false;
    if ((candidate.attributes & FieldAttr::AccessMask) == FieldAttr::Public)
        return true;
    // A missing attribute class counts as the attribute not being there, so without both classes
    // only public fields pass.
    if (classes.serializePrivateVariables != nullptr && walked.HasAttribute(*classes.serializePrivateVariables))
        return true;
    return classes.serializeField != nullptr && candidate.field->HasAttribute(*classes.serializeField);
}

// Fills in what the commands for fields have in common. The element class and kind start as those
// of the field itself and are replaced for arrays; the function and child count are left to the
// caller.
ScriptTransferCommand FieldDescriptor(const ScriptFieldCandidate& candidate)
{
    ScriptTransferCommand data;
    data.field = candidate.field;
    data.name = candidate.field->GetName().c_str();
    data.typeName = candidate.klass->GetName().c_str();
    data.typeClass = candidate.klass;
    data.kind = candidate.kind;
    data.offset = int32_t(candidate.field->GetOffset());
    data.metaFlags = candidate.metaFlags;
    data.elementClass = candidate.klass;
    data.elementKind = candidate.kind;
    return data;
}

// The command, then the commands of the class it nests built right after it:
// building them apart and copying them in made and freed a list for every
// nested class. Nothing is added when a references-only list would get no
// child. The depth flag is the list's own: a nested build only ever sets it.
void AddWithChildren(ScriptTransferCommandList& list, const ScriptTransferCommand& command,
                     const ScriptCommandBuildContext& childContext, void* opaque, bool dropChildless)
{
    // An index and not a reference, because the nested build grows the same vector and may move
    // its elements.
    const size_t at = list.commands.size();
    list.commands.push_back(command);
    BuildScriptTransferCommands(childContext, list, opaque, false);
    // Counts the whole subtree, not just direct children: with the command at index 5 and 9
    // commands after the build, the count is 9 - 5 - 1 = 3. Callback commands count too, so a
    // references-only class that has one is kept even without a reference field.
    const size_t children = list.commands.size() - at - 1;
    if (dropChildless && children == 0)
    {
        list.commands.pop_back();
        return;
    }
    list.commands[at].childCount = int32_t(children);
}

// Adds the call made before or after the fields of a class that implements the callback interface.
// The "before" command is marked to be skipped on reading, the "after" command is not.
void AddSerializationCallbackCommand(const ScriptCommandKind& kind, const Class& klass, ScriptTransferCommandList& list,
                                     bool isAfterPhase, const ScriptSerializationClasses& classes)
{
    if (classes.serializationCallbackReceiver == nullptr || !klass.IsSubclassOf(*classes.serializationCallbackReceiver))
        return;
    const Method* method = isAfterPhase ? classes.onAfterDeserialize : classes.onBeforeSerialize;
    if (method == nullptr)
        return;
    // The interface method is resolved to the class's own implementation now, so the command holds
    // the method to call. Without one, or with an abstract one, no command is added.
    const Method* implementation = klass.FindOverride(*method);
    if (implementation == nullptr || implementation->IsAbstract())
        return;
    ScriptTransferCommand command;
    command.function = kind.callback;
    command.callbackMethod = implementation;
    command.skipOnRead = isAfterPhase ? 0 : 1;
    command.isAfterPhase = isAfterPhase ? 1 : 0;
    list.commands.push_back(command);
}

// A class that may not be serialized is passed over without a message. The nested build runs one
// level deeper, which is what lets the depth limit end a cycle.
void AddNestedScriptClassCommands(const ScriptCommandKind& kind, const ScriptFieldCandidate& candidate,
                                  ScriptTransferCommandList& list, void* opaque)
{
    const ScriptSerializationClasses& classes = *candidate.classes;
    if (!IsSerializableScriptClass(*candidate.klass, classes))
        return;
    ScriptTransferCommand command = FieldDescriptor(candidate);
    command.function = kind.nestedClass;
    AddWithChildren(list, command, {candidate.klass, candidate.klass, &classes, candidate.depth + 1, candidate.key},
                    opaque, (candidate.key & kScriptCommandsReferencesOnly) != 0);
}

void AddScriptArrayFieldCommand(const ScriptCommandKind& kind, const ScriptFieldCandidate& candidate,
                                ScriptTransferCommandList& list, void* opaque)
{
    const ScriptSerializationClasses& classes = *candidate.classes;
    const Class* element = ScriptArrayField::ElementClassOf(*candidate.klass);
    if (element == nullptr)
        return;
    // The element sits one level below the field. The nested build further down uses that depth as
    // it is, so for a list at depth 2 the fields of its element class are walked at depth 3, the
    // same as for a plain nested class.
    ScriptFieldCandidate elementCandidate = candidate;
    elementCandidate.klass = element;
    elementCandidate.kind = KindOf(*element);
    elementCandidate.depth = candidate.depth + 1;

    // Built from the field and not from the element candidate, so the type name and offset stay
    // those of the array or list.
    ScriptTransferCommand command = FieldDescriptor(candidate);
    command.elementClass = element;
    command.elementKind = elementCandidate.kind;
    command.function = kind.arrayField;

    const bool referencesOnly = (candidate.key & kScriptCommandsReferencesOnly) != 0;
    ScriptValueType type;
    bool reachesReferences = false;
    if (SelectScriptValueType(elementCandidate.kind, *element, classes, *candidate.field, type, command.metaFlags,
                              reachesReferences))
    {
        // A references-only list has no use for elements that cannot hold a reference, such as a
        // list of ints.
        if (referencesOnly && !reachesReferences)
            return;
        command.elementCommand = kind.arrayElements[type];
        // A null table entry means this kind of transfer has no command for the element type, and
        // the field is left out.
        if (command.elementCommand != nullptr)
            list.commands.push_back(command);
        return;
    }
    // What remains can be serialized only as a nested class or struct. An int[][] stops here,
    // because its element kind is SZArray.
    if (elementCandidate.kind != int(TypeKind::ValueType) && elementCandidate.kind != int(TypeKind::Class))
        return;
    if (!IsSerializableScriptClass(*element, classes))
        return;
    // The depth flag travels into and out of element lists too, so that a
    // cycle through arrays is reported once per build and not once per level.
    command.elementCommand = kind.nestedClassArray;
    command.elementTypeName = element->GetName().c_str();
    AddWithChildren(list, command, {element, element, &classes, elementCandidate.depth, candidate.key}, opaque,
                    referencesOnly);
}

// Tries the ways to serialize a field in order: array or list, then known value type, then nested
// class. The order matters for engine objects, which are of kind Class too but are taken as
// references before nesting is tried.
void AddScriptFieldCommand(const ScriptCommandKind& kind, const ScriptFieldCandidate& candidate,
                           ScriptTransferCommandList& list, void* opaque)
{
    if (IsScriptArrayOrList(*candidate.klass))
    {
        AddScriptArrayFieldCommand(kind, candidate, list, opaque);
        return;
    }
    ScriptTransferCommand command = FieldDescriptor(candidate);
    ScriptValueType type;
    bool reachesReferences = false;
    if (SelectScriptValueType(candidate.kind, *candidate.klass, *candidate.classes, *candidate.field, type,
                              command.metaFlags, reachesReferences))
    {
        // In a references-only list a plain value is dropped here; a nested class goes on, as it
        // may hold references further down.
        if ((candidate.key & kScriptCommandsReferencesOnly) != 0 && !reachesReferences)
            return;
        command.function = kind.values[type];
        if (command.function != nullptr)
            list.commands.push_back(command);
        return;
    }
    if (candidate.kind == int(TypeKind::ValueType) || candidate.kind == int(TypeKind::Class))
        AddNestedScriptClassCommands(kind, candidate, list, opaque);
}
} // namespace

void SetScriptSerializationClasses(const ScriptSerializationClasses& classes)
{
    // The checks work on a copy, so the caller's table is left alone. Each size is that of the
    // native type, such as three floats or 12 bytes for Vector3f. If the script class had 16, its
    // slot would be emptied and SelectScriptValueType would no longer recognize the class as a
    // vector.
    ScriptSerializationClasses checked = classes;
    if (!HasValueSize(checked.vector3, 12, "Vector3f"))
        checked.vector3 = nullptr;
    if (!HasValueSize(checked.vector2, 8, "Vector2f"))
        checked.vector2 = nullptr;
    if (!HasValueSize(checked.vector4, 16, "Vector4f"))
        checked.vector4 = nullptr;
    if (!HasValueSize(checked.rect, 16, "Rectf"))
        checked.rect = nullptr;
    if (!HasValueSize(checked.quaternion, 16, "Quaternionf"))
        checked.quaternion = nullptr;
    if (!HasValueSize(checked.matrix4x4, 64, "Matrix4x4f"))
        checked.matrix4x4 = nullptr;
    if (!HasValueSize(checked.bounds, 24, "AABB"))
        checked.bounds = nullptr;
    if (!HasValueSize(checked.color, 16, "ColorRGBAf"))
        checked.color = nullptr;
    if (!HasValueSize(checked.color32, 4, "ColorRGBA32"))
        checked.color32 = nullptr;
    if (!HasValueSize(checked.layerMask, 4, "BitField"))
        checked.layerMask = nullptr;
    ClassTable() = std::move(checked);
    SharedCommandLists& shared = SharedLists();
    std::lock_guard<std::mutex> lock(shared.mutex);
    // What was built from the old classes must not be handed out again, so the lookups are
    // emptied. The lists themselves stay alive in owned, and the new generation turns away builds
    // still under way.
    shared.generation++;
    shared.lists.clear();
    shared.quiet.clear();
    shared.bases.clear();
}

// The generation is filled in even when no list is found, since the caller needs it to share the
// list it then builds. It is read under the same lock as the lookup, so the two belong together.
SharedScriptCommands FindSharedScriptCommands(const Class& klass, uint16_t key)
{
    SharedCommandLists& shared = SharedLists();
    std::lock_guard<std::mutex> lock(shared.mutex);
    SharedScriptCommands found;
    found.generation = shared.generation;
    // Looks at the class alone, so it can be true for a key that has no list yet.
    found.classSaysNothing = shared.quiet.count(&klass) != 0;
    auto it = shared.lists.find({&klass, key});
    if (it != shared.lists.end())
        found.list = it->second;
    return found;
}

// The caller must go on with the returned pointer and not with the one it passed in. For an old
// generation it gets its own list back and still owns it. If another list was shared first, its
// own is deleted and the first one returned. Otherwise the table takes ownership.
ScriptTransferCommandList* ShareScriptCommands(const Class& klass, uint16_t key, ScriptTransferCommandList* built,
                                               uint64_t generation)
{
    SharedCommandLists& shared = SharedLists();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (generation != shared.generation)
        return built;
    shared.quiet.insert(&klass);
    auto [it, inserted] = shared.lists.try_emplace({&klass, key}, built);
    if (!inserted)
    {
        delete built;
        return it->second;
    }
    // Marks the list as owned by the table, so a holder can tell that it must not delete it.
    built->shared = true;
    shared.owned.emplace_back(built);
    return built;
}

// Refers to the live table, so its contents change with the next SetScriptSerializationClasses.
const ScriptSerializationClasses& GetScriptSerializationClasses()
{
    return ClassTable();
}

bool IsScriptArrayOrList(const Class& klass)
{
    return klass.IsArray() || klass.IsGenericList();
}

// Decides whether a class may be nested field by field: it must be marked serializable, be
// concrete, and come from one of the script assemblies.
bool IsSerializableScriptClass(const Class& klass, const ScriptSerializationClasses& classes)
{
    if ((klass.GetFlags() & ClassAttr::Serializable) == 0 || klass.IsAbstract() || klass.IsInterface())
        return false;
    const TypeKind kind = klass.GetType().kind;
    if (kind == TypeKind::GenericParam || kind == TypeKind::GenericMethodParam)
        return false;
    const Module* module = &klass.GetModule();
    // Comes before the assembly search, so a core library class is refused even if its module were
    // in the list.
    if (module == classes.coreLibrary || module == &Registry::CoreLibrary())
        return false;
    for (const Module* assembly : classes.scriptAssemblies)
        if (assembly == module)
            return true;
    return false;
}

// Maps a type to a value type that has a command of its own; false means the caller may still try
// to nest it. outType is set only when the result is true. reachesReferences becomes true for
// engine object references and for GUIStyle.
bool SelectScriptValueType(int kind, const Class& klass, const ScriptSerializationClasses& classes, const Field& field,
                           ScriptValueType& outType, int32_t& metaFlags, bool& reachesReferences)
{
    reachesReferences = false;
    switch (TypeKind(kind))
    {
    // Shares the one-byte value type with Byte; the extra meta flags are what sets a bool apart.
    // They are added to the flags the field already has.
    case TypeKind::Boolean:
        metaFlags |= kScriptBooleanMetaFlags;
        outType = kScriptValueUInt8;
        return true;
    case TypeKind::Char:
        outType = kScriptValueUInt16;
        return true;
    case TypeKind::SByte:
        outType = kScriptValueSInt8;
        return true;
    case TypeKind::Byte:
        outType = kScriptValueUInt8;
        return true;
    case TypeKind::Int16:
        outType = kScriptValueSInt16;
        return true;
    case TypeKind::UInt16:
        outType = kScriptValueUInt16;
        return true;
    case TypeKind::Int32:
        outType = kScriptValueInt32;
        return true;
    case TypeKind::UInt32:
        outType = kScriptValueUInt32;
        return true;
    case TypeKind::Int64:
        outType = kScriptValueSInt64;
        return true;
    case TypeKind::UInt64:
        outType = kScriptValueUInt64;
        return true;
    case TypeKind::Single:
        outType = kScriptValueSingle;
        return true;
    case TypeKind::Double:
        outType = kScriptValueDouble;
        return true;
    case TypeKind::String:
        outType = kScriptValueString;
        return true;
    default:
        break;
    }
    // Matched by identity, so another class of the same name does not count. A slot that is null,
    // unset or emptied by the size check, matches nothing.
    const struct
    {
        const Class* klass;
        ScriptValueType type;
    } values[] = {{classes.vector3, kScriptValueVector3},       {classes.vector2, kScriptValueVector2},
                  {classes.vector4, kScriptValueVector4},       {classes.rect, kScriptValueRect},
                  {classes.quaternion, kScriptValueQuaternion}, {classes.matrix4x4, kScriptValueMatrix4x4},
                  {classes.bounds, kScriptValueBounds},         {classes.color, kScriptValueColor},
                  {classes.color32, kScriptValueColor32},       {classes.layerMask, kScriptValueLayerMask}};
    for (const auto& entry : values)
        if (entry.klass == &klass)
        {
            outType = entry.type;
            return true;
        }
    if (klass.IsEnum())
    {
        // Enums are stored as their underlying number, and just Int32 and Byte are supported. An
        // enum based on Int16 falls through to the report.
        const Type* base = klass.GetEnumBaseType();
        if (base != nullptr && base->kind == TypeKind::Int32)
        {
            outType = kScriptValueInt32;
            return true;
        }
        if (base != nullptr && base->kind == TypeKind::Byte)
        {
            outType = kScriptValueUInt8;
            return true;
        }
        // Counted before the checks below can return, so the base class walk is not kept even if
        // nothing is logged this time.
        tReportableMet++;
        // Inside a ScriptEnumReportScope each field is reported once at most. Without a scope
        // there is no memory, and every meeting is logged.
        if (tReportedEnumFields != nullptr)
        {
            if (std::find(tReportedEnumFields->begin(), tReportedEnumFields->end(), &field) !=
                tReportedEnumFields->end())
                return false;
            tReportedEnumFields->push_back(&field);
        }
        if (tEnumReportsSilent)
            return false;
        LogMessage("Unsupported enum type '" + klass.GetName() + "' used for field '" + field.GetName() +
                       "' in class '" + field.GetParent().GetName() + "'",
                   0, "", 190, kError, 0);
        return false;
    }
    const struct
    {
        const Class* klass;
        ScriptValueType type;
    } wrappers[] = {{classes.animationCurve, kScriptValueAnimationCurve},
                    {classes.gradient, kScriptValueGradient},
                    {classes.rectOffset, kScriptValueRectOffset},
                    {classes.guiStyle, kScriptValueGUIStyle}};
    for (const auto& entry : wrappers)
        if (entry.klass == &klass)
        {
            outType = entry.type;
            // A style holds background textures and a font, so references-only lists must keep it;
            // the other three types hold none.
            reachesReferences = entry.type == kScriptValueGUIStyle;
            return true;
        }
    // Here subclasses count as well, unlike in the tables above, so a field of any engine object
    // type becomes a reference.
    if (kind == int(TypeKind::Class) && classes.engineObject != nullptr && klass.IsSubclassOf(*classes.engineObject))
    {
        outType = kScriptValueObjectReference;
        reachesReferences = true;
        return true;
    }
    return false;
}

namespace
{
// A base's walk gives the same commands wherever it is met (they depend on the
// base, the key, the depth and the serialization classes); one that met
// nothing to report is copied in afterwards instead of walked again, which
// leaves what the later builds log as it was.
void AddBaseClassCommands(const ScriptCommandBuildContext& baseContext, ScriptTransferCommandList& list, void* opaque)
{
    // Only walks over the installed table are kept, because the kept commands are thrown away when
    // that table changes. Opaque data from a caller could matter to a build, so its presence rules
    // out sharing.
    const bool keepable = opaque == nullptr && baseContext.classes == &ClassTable();
    // The depth is part of the key because the depth limit can drop fields from a deep walk that a
    // shallow one keeps.
    const std::tuple<const Class*, uint16_t, int> key{baseContext.walkedClass, baseContext.key, baseContext.depth};
    SharedCommandLists& shared = SharedLists();
    uint64_t generation = 0;
    if (keepable)
    {
        // The lock ends with this block. The build below comes back to this function for the next
        // base class, and std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(shared.mutex);
        auto it = shared.bases.find(key);
        if (it != shared.bases.end())
        {
            // The copies fit at any position, since childCount is a number of following commands
            // and not an index.
            list.commands.insert(list.commands.end(), it->second.begin(), it->second.end());
            return;
        }
        generation = shared.generation;
    }
    const size_t at = list.commands.size();
    const uint32_t metBefore = tReportableMet;
    BuildScriptTransferCommands(baseContext, list, opaque, true);
    // The counter is compared with its earlier value, so anything met in nested classes or further
    // bases counts too. Such a walk is repeated each time to let its reports come up again.
    if (!keepable || tReportableMet != metBefore)
        return;
    std::lock_guard<std::mutex> lock(shared.mutex);
    // Keeps just what this walk appended. That includes the bases of the base: if C derives from B
    // and B from A, the entry for B holds A's commands and then B's own. If another thread stored
    // the key first, its entry stays.
    if (generation == shared.generation)
        shared.bases.try_emplace(key, list.commands.begin() + ptrdiff_t(at), list.commands.end());
}
} // namespace

// Appends to the list and does not clear it, which is how nested and base builds share one list.
// The order is the "before" callback, base class fields, own fields, then the "after" callback. A
// base walk leaves the callbacks out, so they appear once around the whole object.
void BuildScriptTransferCommands(const ScriptCommandBuildContext& context, ScriptTransferCommandList& list,
                                 void* opaque, bool isBase)
{
    // With an unknown key, or without a class or table, the list is left unchanged.
    const ScriptCommandKind* kind = FindScriptCommandKind(context.key);
    if (kind == nullptr || context.walkedClass == nullptr || context.classes == nullptr)
        return;
    const ScriptSerializationClasses& classes = *context.classes;
    const Class& walked = *context.walkedClass;
    if (!isBase)
        AddSerializationCallbackCommand(*kind, walked, list, false, classes);

    // The chain ends at the engine and system root classes, whose own fields are not walked. For
    // Enemy deriving from Actor deriving from MonoBehaviour, Actor's fields come first, then
    // Enemy's.
    const Class* parent = walked.GetParent();
    if (parent != nullptr && parent != classes.monoBehaviour && parent != classes.scriptableObject &&
        parent != classes.systemObject && parent != &ScriptRuntime::Object::StaticClass())
    {
        ScriptCommandBuildContext baseContext = context;
        // Only the walked class changes. The depth stays the same, because inherited fields belong
        // to the same object.
        baseContext.walkedClass = parent;
        AddBaseClassCommands(baseContext, list, opaque);
    }

    for (const Field& field : walked.GetFields())
    {
        ScriptFieldCandidate candidate;
        candidate.field = &field;
        candidate.klass = &field.GetType().GetClass();
        candidate.kind = int(field.GetType().kind);
        candidate.attributes = field.GetFlags();
        candidate.name = field.GetName().c_str();
        candidate.key = context.key;
        candidate.depth = context.depth;
        candidate.classes = &classes;
        if (IsSerializedScriptField(candidate, walked, context.depth, list, classes))
            AddScriptFieldCommand(*kind, candidate, list, opaque);
    }

    if (!isBase)
        AddSerializationCallbackCommand(*kind, walked, list, true, classes);
}

// The whole key must match one of the four. Any other combination of bits gives null, and the
// build then adds nothing.
const ScriptCommandKind* FindScriptCommandKind(uint16_t key)
{
    switch (key)
    {
    case kScriptCommandsRead:
        return &GetScriptReadCommands();
    case kScriptCommandsWrite:
        return &GetScriptWriteCommands();
    case kScriptCommandsTypeTree:
        return &GetScriptTypeTreeCommands();
    case kScriptCommandsRemap:
        return &GetScriptReferenceCommands();
    default:
        return nullptr;
    }
}

// Gives this thread a fresh list of reported enum fields and saves the previous one, so scopes can
// be nested. An inner scope does not know what the outer one reported.
ScriptEnumReportScope::ScriptEnumReportScope(bool silent)
    : m_Previous(tReportedEnumFields),
      m_PreviousSilent(tEnumReportsSilent)
{
    tReportedEnumFields = &m_Reported;
    tEnumReportsSilent = silent;
}

// Restores the outer state, so the thread does not keep a pointer to this scope's list. Scopes
// must therefore end on the thread that opened them and in reverse order.
ScriptEnumReportScope::~ScriptEnumReportScope()
{
    tReportedEnumFields = m_Previous;
    tEnumReportsSilent = m_PreviousSilent;
}
