// The references kind: hands every object reference a script object holds to
// the remapper's functor and, when the pass rewrites, stores the answer back.

#include "Runtime/Mono/Serialization/ScriptCommandKinds.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// The context's transfer is a ScriptReferencePass here, not a bare transfer: it joins the remapper
// with the flag that says whether the pass rewrites. The cast does not check this.
ScriptReferencePass& PassOf(const ScriptTransferContext& context)
{
    return *static_cast<ScriptReferencePass*>(context.transfer);
}

// Keeps a command's meta flags pushed for the length of a scope, so that the functor sees them and
// each push is undone on every way out.
class ScopedMetaFlags
{
public:
    ScopedMetaFlags(TransferBase& transfer, int32_t flags)
        : m_Transfer(transfer),
          m_Pushed(flags != 0)
    {
        // Zero flags push nothing, and m_Pushed makes the destructor skip the pop as well. An
        // unmatched pop would take away flags that an outer scope pushed.
        if (m_Pushed)
            m_Transfer.PushMetaFlag(uint32_t(flags));
    }
    ~ScopedMetaFlags()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlag();
    }

private:
    TransferBase& m_Transfer;
    bool m_Pushed;
};

// The remapper's own reference step: functor with the current meta flags, rewrite when asked.
void RemapInstanceID(ReferenceRemapper& remapper, int32_t& instanceID)
{
    // The id is both input and output: it travels as a PPtr because that is what the remapper
    // takes, and the answer replaces it.
    PPtr<::Object> reference = PPtr<::Object>::FromInstanceID(instanceID);
    remapper.TransferPPtr(reference);
    instanceID = reference.GetInstanceID();
}

// Hands over the references a style holds as instance ids: the background of each state, then the
// font. A reference added to GUIStyle has to be added here too, or the remapper will not see it.
void RemapGUIStyleReferences(ReferenceRemapper& remapper, GUIStyle& style)
{
    for (GUIStyleState& state : style.m_States)
        RemapInstanceID(remapper, state.m_Background);
    RemapInstanceID(remapper, style.m_Font);
}

// Turns the object in the field into its instance id, lets the remapper answer, and stores the
// object that belongs to the resulting id.
void RemapObjectReferenceField(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptReferencePass& pass = PassOf(context);
    Ref<SObject>& field = *reinterpret_cast<Ref<SObject>*>(ScriptFieldAddress(context, command.offset));
    int32_t instanceID = ScriptObjectInstanceID(field.Get());
    {
        // The inner block ends before the id is resolved, so the command's flags apply to the
        // functor call alone.
        ScopedMetaFlags meta(pass.remapper, command.metaFlags);
        RemapInstanceID(pass.remapper, instanceID);
    }
    // Re-resolved even without rewriting: the field then gets the object of the same id.
    field = InstanceIDToScriptingObject(instanceID, command.elementClass, pass.remapper.GetFlags());
}

// Works on a native copy: the script style is converted, its ids are remapped, and the whole style
// is written back over the field.
void RemapGUIStyleField(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptReferencePass& pass = PassOf(context);
    void* field = ScriptFieldAddress(context, command.offset);
    using F = ScriptFamily<kScriptValueGUIStyle>;
    GUIStyle style;
    F::ToNativeSingle(field, style, command.elementClass);
    {
        ScopedMetaFlags meta(pass.remapper, command.metaFlags);
        RemapGUIStyleReferences(pass.remapper, style);
    }
    F::ToScript(style, field, command.elementClass, pass.remapper.GetFlags());
    // The write back is the same as in the read kind, so the same callback has to follow it.
    InvokeGUIStyleAfterDeserialize(*static_cast<SObject**>(field));
}

// Copies the elements out as ids, remaps them in order and writes them back to the array
// reference. Whether the field takes that reference is decided by RemapScriptArrayField.
void RemapObjectReferenceArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptReferencePass& pass = PassOf(context);
    std::vector<ScriptInstanceIDRecord> ids;
    ScriptArrayToVector<kScriptValueObjectReference>(ids, *context.arrayRef, command.elementClass);
    {
        // One push covers all elements, since they belong to the same field and share its flags.
        ScopedMetaFlags meta(pass.remapper, command.metaFlags);
        for (ScriptInstanceIDRecord& record : ids)
            RemapInstanceID(pass.remapper, record.instanceID);
    }
    VectorToScriptArray<kScriptValueObjectReference>(ids, *context.arrayRef, command.elementClass,
                                                     pass.remapper.GetFlags());
}

// The array form of RemapGUIStyleField. After the write back each element gets the callback,
// fetched from the array as it is then, not as it was before.
void RemapGUIStyleArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptReferencePass& pass = PassOf(context);
    std::vector<GUIStyle> styles;
    ScriptArrayToVector<kScriptValueGUIStyle>(styles, *context.arrayRef, command.elementClass);
    {
        ScopedMetaFlags meta(pass.remapper, command.metaFlags);
        for (GUIStyle& style : styles)
            RemapGUIStyleReferences(pass.remapper, style);
    }
    ScriptArrayRef& arrayRef = *context.arrayRef;
    VectorToScriptArray<kScriptValueGUIStyle>(styles, arrayRef, command.elementClass, pass.remapper.GetFlags());
    for (int32_t i = 0; arrayRef.array && i < arrayRef.count; ++i)
        InvokeGUIStyleAfterDeserialize(*static_cast<SObject**>(arrayRef.array->ElementAddress(size_t(i))));
}

// Gives the element command an array in any case, so that command needs no path of its own for a
// field without one.
void RemapScriptArrayField(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptReferencePass& pass = PassOf(context);
    ScriptArrayField accessor(ScriptFieldOwner::Of(context), *command.field);
    ScriptArrayRef arrayRef;
    if (context.data != nullptr)
        arrayRef = accessor.GetArrayAndCount();
    const bool hadArray = arrayRef.count != -1;
    if (!hadArray)
    {
        // The element command runs even when the field has no array, because the nested class form
        // must still take its children off the command list.
        arrayRef.array = Array::New(*command.elementClass, 0);
        arrayRef.count = 0;
    }
    ScriptTransferContext elementContext = context;
    elementContext.arrayRef = &arrayRef;
    command.elementCommand(command, elementContext);
    // A field without an array keeps it that way: the empty stand-in is never stored.
    if (pass.rewrite && hadArray)
        accessor.SetArrayAndCount(arrayRef);
}

// Runs the children on the nested object, if there is one. The field's flags stay pushed
// meanwhile, and the children push theirs on top.
void RemapNestedScriptClass(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ResolvedScriptObject nested = ResolveNestedScriptObject(command, context);
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    ScopedMetaFlags meta(PassOf(context).remapper, command.metaFlags);
    if (nested.context.data != nullptr)
        RunNestedScriptCommands(children, nested.context);
}

void RemapNestedScriptClassArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    // Taken even when the array turns out empty, so the commands after this one are found in the
    // right place.
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    ScopedMetaFlags meta(PassOf(context).remapper, command.metaFlags);
    const ScriptArrayRef& arrayRef = *context.arrayRef;
    // A missing array and a count of -1 both become zero elements.
    const int32_t count = arrayRef.array ? std::max<int32_t>(arrayRef.count, 0) : 0;
    RunNestedScriptCommandsOverArray(children, arrayRef, count, *command.elementClass, context);
}

// The after-phase callback is left out when the pass only looks at references, as nothing has been
// rewritten then. A callback of the other phase runs in both cases.
void RemapSerializationCallback(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    if (command.isAfterPhase && !PassOf(context).rewrite)
        return;
    InvokeScriptMethodNoArgs(*command.callbackMethod, context.hasObjectHeader, context.data, *context.klass);
}

template <size_t N>
std::array<ScriptTransferFunction, kScriptValueTypeCount> OnlyReferences(ScriptTransferFunction objectReference,
                                                                         ScriptTransferFunction guiStyle)
{
    // The braces make all entries null, and only the two types that hold references are filled in.
    // A null entry must not be called, so a command list of this kind needs to leave the other
    // types out.
    std::array<ScriptTransferFunction, kScriptValueTypeCount> table{};
    table[kScriptValueObjectReference] = objectReference;
    table[kScriptValueGUIStyle] = guiStyle;
    return table;
}
} // namespace

const ScriptCommandKind& GetScriptReferenceCommands()
{
    // The first table serves single fields, the second the elements of arrays. Both have to cover
    // the same types.
    static const ScriptCommandKind kind{kScriptCommandsRemap,
                                        OnlyReferences<0>(&RemapObjectReferenceField, &RemapGUIStyleField),
                                        OnlyReferences<0>(&RemapObjectReferenceArray, &RemapGUIStyleArray),
                                        &RemapScriptArrayField,
                                        &RemapNestedScriptClass,
                                        &RemapNestedScriptClassArray,
                                        &RemapSerializationCallback};
    return kind;
}
