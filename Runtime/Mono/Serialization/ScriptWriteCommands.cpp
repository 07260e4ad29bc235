// The write kind: every serialized field goes to the binary stream writer,
// with padding to 4 after 1- and 2-byte values and arrays of them.

#include "Runtime/Mono/Serialization/ScriptCommandKinds.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// Supplies the functions that a write command list points to, gathered in the one table that
// GetScriptWriteCommands returns. A function takes its command and a context, finds the script
// data through the context and sends it to the StreamedBinaryWrite behind context.transfer. That
// pointer is cast without a check, so these commands may only run with that writer. Array fields
// take two steps: WriteScriptArrayField fetches the array, then calls the command's elementCommand
// with a context that carries it.
StreamedBinaryWrite& WriterOf(const ScriptTransferContext& context)
{
    return *static_cast<StreamedBinaryWrite*>(context.transfer);
}

template <ScriptValueType V>
void WriteScriptValue(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    using F = ScriptFamily<V>;
    StreamedBinaryWrite& writer = WriterOf(context);
    typename F::Native value{};
    F::ToNativeSingle(ScriptFieldAddress(context, command.offset), value, command.elementClass);
    F::Write(value, writer);
    if constexpr (F::kSmall != 0)
        writer.Align();
}

template <ScriptValueType V>
void WriteScriptArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    using F = ScriptFamily<V>;
    StreamedBinaryWrite& writer = WriterOf(context);
    std::vector<typename F::Native> values;
    ScriptArrayToVector<V>(values, *context.arrayRef, command.elementClass);
    WriteNativeArray<V>(values, writer);
    if constexpr (F::kSmall != 0)
        writer.Align();
}

void WriteScriptArrayField(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptArrayField accessor(ScriptFieldOwner::Of(context), *command.field);
    ScriptArrayRef arrayRef = accessor.GetArrayAndCount();
    // A count of -1 marks a null array. The local reference gets an empty array instead, so the
    // element command, which dereferences arrayRef, needs no null case.
    if (arrayRef.count == -1)
    {
        // Written as empty; the field is not changed.
        arrayRef.array = Array::New(*command.elementClass, 0);
        arrayRef.count = 0;
    }
    // The context is copied because arrayRef points to a local of this call; the caller's context
    // must not keep that pointer.
    ScriptTransferContext elementContext = context;
    elementContext.arrayRef = &arrayRef;
    command.elementCommand(command, elementContext);
}

void WriteNestedScriptClass(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ResolvedScriptObject nested = ResolveNestedScriptObject(command, context);
    // Taken before the null test, so the command list is handled alike whether or not there is
    // nested data to write.
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    if (nested.context.data != nullptr)
        RunNestedScriptCommands(children, nested.context);
}

void WriteNestedScriptClassArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    const ScriptArrayRef& arrayRef = *context.arrayRef;
    // A null array or a negative count is written as length 0, and no element commands' output
    // follows it.
    const int32_t count = arrayRef.array ? std::max<int32_t>(arrayRef.count, 0) : 0;
    WriterOf(context).GetCursor().Write(&count, 4);
    RunNestedScriptCommandsOverArray(children, arrayRef, count, *command.elementClass, context);
}

void WriteSerializationCallback(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    // A write list holds after-callbacks too, but nothing is loaded here, so they are skipped.
    if (command.isAfterPhase)
        return;
    InvokeScriptMethodNoArgs(*command.callbackMethod, context.hasObjectHeader, context.data, *context.klass);
}
} // namespace

const ScriptCommandKind& GetScriptWriteCommands()
{
    static const ScriptCommandKind kind{kScriptCommandsWrite,
                                        ORVEX_SCRIPT_VALUE_TABLE(WriteScriptValue),
                                        ORVEX_SCRIPT_VALUE_TABLE(WriteScriptArray),
                                        &WriteScriptArrayField,
                                        &WriteNestedScriptClass,
                                        &WriteNestedScriptClassArray,
                                        &WriteSerializationCallback};
    return kind;
}
