#pragma once

// What the four transfer kinds plug into the shared command builder: one
// function per value type for single fields and for array elements, the array
// command, the nested-class commands and the serialization-callback command.

#include <array>

#include "Runtime/Mono/Serialization/ScriptFieldAccessors.h"
#include "Runtime/Mono/Serialization/ScriptValueFamilies.h"

struct ScriptCommandKind
{
    uint16_t key;
    std::array<ScriptTransferFunction, kScriptValueTypeCount> values; // null: the kind has no such command
    std::array<ScriptTransferFunction, kScriptValueTypeCount> arrayElements;
    ScriptTransferFunction arrayField;
    ScriptTransferFunction nestedClass;
    ScriptTransferFunction nestedClassArray; // element command of arrays of nested classes
    ScriptTransferFunction callback;
};

const ScriptCommandKind& GetScriptReadCommands();
const ScriptCommandKind& GetScriptWriteCommands();
const ScriptCommandKind& GetScriptTypeTreeCommands();
const ScriptCommandKind& GetScriptReferenceCommands();
const ScriptCommandKind* FindScriptCommandKind(uint16_t key);

// The value type of a field (or element) class and kind, per the shared
// decision order; none (returns false) for nested classes and the rest. A
// Boolean adds kScriptBooleanMetaFlags to metaFlags. An enum over another
// integer type than Int32 and Byte logs the unsupported-enum error.
bool SelectScriptValueType(int kind, const ScriptRuntime::Class& klass, const ScriptSerializationClasses& classes,
                           const ScriptRuntime::Field& field, ScriptValueType& outType, int32_t& metaFlags,
                           bool& reachesReferences);

// While one is alive on a thread, each unsupported enum field is reported once
// however many lists are built; a silent one reports none (a list built after
// its class's first has nothing new to say).
class ScriptEnumReportScope
{
public:
    explicit ScriptEnumReportScope(bool silent = false);
    ~ScriptEnumReportScope();
    ScriptEnumReportScope(const ScriptEnumReportScope&) = delete;
    ScriptEnumReportScope& operator=(const ScriptEnumReportScope&) = delete;
    // True once a field was reported (or, silent, would have been).
    bool ReportedAny() const { return !m_Reported.empty(); }

private:
    std::vector<const ScriptRuntime::Field*> m_Reported;
    std::vector<const ScriptRuntime::Field*>* m_Previous;
    bool m_PreviousSilent;
};

// The children's context of a nested-class field: its value in place, or its
// object, made and stored when the field has none. Without the owner's data
// (the type-tree and references kinds may walk a class alone) a class field
// gets a fresh object. keepAlive holds an object that nothing else keeps.
struct ResolvedScriptObject
{
    ScriptTransferContext context;
    ScriptRuntime::Ref<ScriptRuntime::Object> keepAlive;
};
ResolvedScriptObject ResolveNestedScriptObject(const ScriptTransferCommand& command,
                                               const ScriptTransferContext& context);

// The context for element i of an array of a nested class; a null class slot
// first receives a new constructed object.
ScriptTransferContext NestedScriptArrayElementContext(const ScriptArrayRef& arrayRef, size_t index,
                                                      const ScriptRuntime::Class& elementClass,
                                                      const ScriptTransferContext& parent);
// Runs the children once over each of the first `count` elements of the array.
void RunNestedScriptCommandsOverArray(ScriptCommandCursor& children, const ScriptArrayRef& arrayRef, int32_t count,
                                      const ScriptRuntime::Class& elementClass, const ScriptTransferContext& parent);

// Lists of classes whose reporting build logged nothing, kept across the
// caches of their class: a class's caches are made anew by every level load,
// and a list only depends on the class, the key and the serialization
// classes. What a build reports does not depend on the key, so every key's
// list of such a class is kept. Changing the serialization classes drops them.
struct SharedScriptCommands
{
    const ScriptTransferCommandList* list = nullptr; // null: none kept
    bool classSaysNothing = false;                   // a reporting build of the class logged nothing
    uint64_t generation = 0;                         // of the serialization classes
};
SharedScriptCommands FindSharedScriptCommands(const ScriptRuntime::Class& klass, uint16_t key);
// Keeps `built`, made under `generation` for a class that says nothing, as
// the class's list of the key, unless one is kept already (`built` is then
// freed) or the classes changed since (`built` is returned as it is).
ScriptTransferCommandList* ShareScriptCommands(const ScriptRuntime::Class& klass, uint16_t key,
                                               ScriptTransferCommandList* built, uint64_t generation);
