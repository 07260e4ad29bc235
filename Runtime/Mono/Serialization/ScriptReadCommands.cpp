// The read kind: consumes exactly what the write kind produced and stores it
// into the object, reusing arrays of the stored length and existing nested
// objects.

#include "Runtime/Mono/Serialization/ScriptCommandKinds.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// The cast is unchecked: the context must carry a StreamedBinaryRead, so the commands of this
// table may only run in a pass that put one there.
StreamedBinaryRead& ReaderOf(const ScriptTransferContext& context)
{
    return *static_cast<StreamedBinaryRead*>(context.transfer);
}

// Reads one stored value into the field at the command's offset. Strings are made straight from
// the stream's text; other types pass through a native value that the family turns into its script
// form.
template <ScriptValueType V>
void ReadScriptValue(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    using F = ScriptFamily<V>;
    StreamedBinaryRead& reader = ReaderOf(context);
    if constexpr (V == kScriptValueString)
    {
        // Made from the stream's bytes where they lie; the text ends at its
        // first NUL, as the native string's C text would.
        std::string spill;
        // The view may point into `spill`, so that buffer has to stay alive until the script
        // string has been made.
        std::string_view text;
        reader.TransferStringView(text, spill);
        // Without a NUL, find gives npos and substr keeps the whole text. The stored bytes "ab",
        // NUL, "cd" give "ab".
        text = text.substr(0, text.find('\0'));
        ScriptFamilyDetail::RefSlot(ScriptFieldAddress(context, command.offset)) =
            ScriptRuntime::String::FromUtf8(text);
        return;
    }
    typename F::Native value{};
    F::Read(value, reader);
    // The padding belongs to the stored value: without this step the next field would be read from
    // inside it.
    if constexpr (F::kSmall != 0)
        reader.Align();
    void* field = ScriptFieldAddress(context, command.offset);
    F::ToScript(value, field, command.elementClass, reader.GetFlags());
    // The object is fetched from the field only after ToScript, so the call reaches the one the
    // field holds now.
    if constexpr (V == kScriptValueGUIStyle)
        InvokeGUIStyleAfterDeserialize(*static_cast<SObject**>(field));
}

// Reads the whole array into native values first, then hands them to the array reference. The
// field itself is set later, by ReadScriptArrayField.
template <ScriptValueType V>
void ReadScriptArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    using F = ScriptFamily<V>;
    StreamedBinaryRead& reader = ReaderOf(context);
    std::vector<typename F::Native> values;
    ReadNativeArray<V>(values, reader);
    VectorToScriptArray<V>(values, *context.arrayRef, command.elementClass, reader.GetFlags());
    // Aligned once after the last element, not after each one: three one-byte elements that start
    // on a boundary are followed by one byte of padding.
    if constexpr (F::kSmall != 0)
        reader.Align();
    if constexpr (V == kScriptValueGUIStyle)
    {
        const ScriptArrayRef& arrayRef = *context.arrayRef;
        // The test covers a reference left without an array, where there is no element to call.
        for (int32_t i = 0; arrayRef.array && i < arrayRef.count; ++i)
            InvokeGUIStyleAfterDeserialize(*static_cast<SObject**>(arrayRef.array->ElementAddress(size_t(i))));
    }
}

// Wraps the element command, which knows only an array reference: the field's present array goes
// in for reuse, and what comes out is stored in the field.
void ReadScriptArrayField(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptArrayField accessor(ScriptFieldOwner::Of(context), *command.field);
    ScriptArrayRef arrayRef;
    // Without an object there is no old array to offer, but the element command still runs, so the
    // stream moves past the stored array.
    if (context.data != nullptr)
        arrayRef = accessor.GetArrayAndCount();
    ScriptTransferContext elementContext = context;
    elementContext.arrayRef = &arrayRef;
    command.elementCommand(command, elementContext);
    // A count of -1 means no array, so the field is left alone.
    if (arrayRef.count != -1)
        accessor.SetArrayAndCount(arrayRef);
}

void ReadNestedScriptObject(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    // Stored before any of its fields is read.
    ResolvedScriptObject nested = ResolveNestedScriptObject(command, context);
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    if (nested.context.data != nullptr)
        RunNestedScriptCommands(children, nested.context);
}

// Makes the reference hold an array of exactly `count` elements.
void ResizeScriptArrayReference(ScriptArrayRef& arrayRef, int32_t count, const Class& elementClass)
{
    // An array of the right length is kept together with its elements, so existing nested objects
    // can be read into again.
    if (arrayRef.count == count && arrayRef.array)
        return;
    Ref<Array> array = Array::New(elementClass, size_t(count));
    if (!array)
        return;
    arrayRef.array = std::move(array);
    arrayRef.count = count;
}

// Tells whether reading one element moves the stream. A nested object's own command does not
// count, because ReadNestedScriptObject takes no bytes itself; only the fields inside it do.
bool ElementsTakeBytes(const ScriptCommandCursor& children)
{
    for (const ScriptTransferCommand* command = children.begin; command != children.end; ++command)
        if (command->field != nullptr && command->function != &ReadNestedScriptObject)
            return true;
    return false;
}

void ReadNestedScriptObjectArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    // Taken before anything can return early, so the children leave the command list on every
    // path.
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    StreamedBinaryRead& reader = ReaderOf(context);
    int32_t count = 0;
    reader.GetCursor().Read(&count, 4);
    // An element whose class streams anything takes at least one byte, which
    // bounds the count; a class that streams nothing only has negatives refused.
    if (count < 0 || (ElementsTakeBytes(children) && !CheckStoredScriptCount(reader, count, 1)))
    {
        // A refused count is treated as zero, so the field gets an empty array and no element is
        // read.
        CheckStoredScriptCount(reader, -1, 1);
        count = 0;
    }
    ScriptArrayRef& arrayRef = *context.arrayRef;
    ResizeScriptArrayReference(arrayRef, count, *command.elementClass);
    // No array of this length could be made, and running the children would index past the one
    // that is there.
    if (arrayRef.count != count)
        return;
    RunNestedScriptCommandsOverArray(children, arrayRef, count, *command.elementClass, context);
}

void InvokeScriptSerializationCallback(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    if (command.skipOnRead)
        return;
    InvokeScriptMethodNoArgs(*command.callbackMethod, context.hasObjectHeader, context.data, *context.klass);
}
} // namespace

const ScriptCommandKind& GetScriptReadCommands()
{
    // Built once, on the first call, and filled by position: the entries must keep the order of
    // ScriptCommandKind's members.
    static const ScriptCommandKind kind{kScriptCommandsRead,
                                        ORVEX_SCRIPT_VALUE_TABLE(ReadScriptValue),
                                        ORVEX_SCRIPT_VALUE_TABLE(ReadScriptArray),
                                        &ReadScriptArrayField,
                                        &ReadNestedScriptObject,
                                        &ReadNestedScriptObjectArray,
                                        &InvokeScriptSerializationCallback};
    return kind;
}
