// The type-tree kind: one node per serialized field, shaped to match the
// bytes and alignment points of the write and read kinds. Depends only on the
// class; an object, when present, only lends field addresses.

#include <cstdio>

#include "Runtime/Mono/Serialization/ScriptCommandKinds.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// Builds a type tree by running, for one script class, the same field commands that data transfers
// run. Single values open a node named after the field and let ScriptFamily fill in its children,
// while arrays wrap one sample element in "vector" and "Array" nodes. Nested classes replay their
// child commands between a begin and an end call, so those nodes land inside the parent. The
// functions share one builder, reached through context.transfer, which must therefore point at a
// TypeTreeBuilder because the cast is unchecked.
TypeTreeBuilder& BuilderOf(const ScriptTransferContext& context)
{
    return *static_cast<TypeTreeBuilder*>(context.transfer);
}

// "PPtr<$" + simple class name + ">"; longer names than the buffer holds spill to the string.
class ScriptPPtrTypeName
{
public:
    // A null class gives "PPtr<$>". Seven characters surround the name, so one of 120 characters
    // still fits the buffer with its terminator, and one of 121 goes to m_Long.
    explicit ScriptPPtrTypeName(const Class* klass)
    {
        const std::string& name = klass != nullptr ? klass->GetName() : std::string();
        const int length = std::snprintf(m_Buffer, sizeof m_Buffer, "PPtr<$%s>", name.c_str());
        if (length < 0 || size_t(length) >= sizeof m_Buffer)
            m_Long = "PPtr<$" + name + ">";
    }
    // The pointer leads into this object, so it is valid only while the object lives.
    const char* Get() const { return m_Long.empty() ? m_Buffer : m_Long.c_str(); }

private:
    char m_Buffer[128];
    std::string m_Long;
};

// Object references take their type name from the command's element class, because their family
// has no TypeName(). Describe must run before EndField, since it adds to the node that is still
// open.
template <ScriptValueType V>
void DescribeElementType(TypeTreeBuilder& builder, const char* name, const ScriptTransferCommand& command,
                         const void* address, uint32_t metaFlags)
{
    if constexpr (V == kScriptValueObjectReference)
    {
        ScriptPPtrTypeName typeName(command.elementClass);
        builder.BeginField(name, typeName.Get(), address, metaFlags);
    }
    else
        builder.BeginField(name, ScriptFamily<V>::TypeName(), address, metaFlags);
    ScriptFamily<V>::Describe(builder);
    builder.EndField();
}

template <ScriptValueType V>
void DescribeScriptValue(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    TypeTreeBuilder& builder = BuilderOf(context);
    // Without an object the address is null, and the node is otherwise the same.
    const void* address = context.data != nullptr ? ScriptFieldAddress(context, command.offset) : nullptr;
    DescribeElementType<V>(builder, command.name, command, address, uint32_t(command.metaFlags));
    if constexpr (ScriptFamily<V>::kSmall == 1)
        builder.Align();
}

// The element is described once, whatever the array's length. The field's flags go on the outer
// node, and the element node gets none.
template <ScriptValueType V>
void DescribeScriptArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    TypeTreeBuilder& builder = BuilderOf(context);
    int32_t size = 0;
    builder.BeginField(command.name, "vector", &size, uint32_t(command.metaFlags));
    builder.BeginArray("Array", "Array", &size, 0);
    if constexpr (V == kScriptValueString)
    {
        // Each string is aligned after its characters, inside its "data" node.
        builder.BeginField("data", "string", nullptr, 0);
        ScriptFamily<V>::Describe(builder);
        builder.EndField();
    }
    else
        DescribeElementType<V>(builder, "data", command, nullptr, 0);
    builder.EndArray();
    // Byte arrays are aligned twice: here while the field's node is open, and again after it
    // closes, because kSmall is 1. SInt8 arrays get only the second.
    if constexpr (V == kScriptValueUInt8)
        builder.Align();
    builder.EndField();
    if constexpr (ScriptFamily<V>::kSmall != 0)
        builder.Align();
}

void DescribeScriptArrayField(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptArrayRef arrayRef;
    if (context.data != nullptr)
        arrayRef = ScriptArrayField(ScriptFieldOwner::Of(context), *command.field).GetArrayAndCount();
    // A copy keeps the caller's context unchanged. The pointer set in it refers to a local and
    // must not outlive this call.
    ScriptTransferContext elementContext = context;
    elementContext.arrayRef = &arrayRef;
    command.elementCommand(command, elementContext);
}

void DescribeNestedScriptClass(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ResolvedScriptObject nested = ResolveNestedScriptObject(command, context);
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    TypeTreeBuilder& builder = BuilderOf(context);
    builder.BeginField(command.name, command.typeName, nested.context.data, uint32_t(command.metaFlags));
    RunNestedScriptCommands(children, nested.context);
    builder.EndField();
}

void DescribeNestedScriptClassArray(const ScriptTransferCommand& command, ScriptTransferContext& context)
{
    ScriptCommandCursor children = TakeNestedScriptCommands(command, context);
    TypeTreeBuilder& builder = BuilderOf(context);
    int32_t size = 0;
    builder.BeginField(command.name, command.elementTypeName, &size, uint32_t(command.metaFlags));
    builder.BeginArray("Array", "Array", &size, 0);
    ScriptTransferContext element = context;
    // The sample element has no object behind it, so the child commands see null data and describe
    // value fields with null addresses.
    element.hasObjectHeader = true;
    element.data = nullptr;
    element.klass = nullptr;
    element.arrayRef = nullptr;
    builder.BeginField("data", "Generic Mono", nullptr, 0);
    RunNestedScriptCommands(children, element);
    builder.EndField();
    builder.EndArray();
    builder.EndField();
}

// No script code runs while a type tree is made.
void DescribeSerializationCallback(const ScriptTransferCommand&, ScriptTransferContext&) {}
} // namespace

const ScriptCommandKind& GetScriptTypeTreeCommands()
{
    // Built once, on the first call. The entries are positional, and both tables are indexed by
    // ScriptValueType.
    static const ScriptCommandKind kind{kScriptCommandsTypeTree,
                                        ORVEX_SCRIPT_VALUE_TABLE(DescribeScriptValue),
                                        ORVEX_SCRIPT_VALUE_TABLE(DescribeScriptArray),
                                        &DescribeScriptArrayField,
                                        &DescribeNestedScriptClass,
                                        &DescribeNestedScriptClassArray,
                                        &DescribeSerializationCallback};
    return kind;
}
