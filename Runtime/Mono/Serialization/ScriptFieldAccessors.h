#pragma once

// How the field serialization reaches into managed objects: the address of a
// field in its owner, array and list fields as one {array, count} pair, class
// fields that are created on demand, and calls into script code whose
// exceptions are logged instead of escaping.

#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"

// The owner of a field: an object, or a value held inline (no header).
struct ScriptFieldOwner
{
    bool hasObjectHeader = true;
    void* data = nullptr;
    const ScriptRuntime::Class* klass = nullptr;

    static ScriptFieldOwner Of(const ScriptTransferContext& context)
    {
        return {context.hasObjectHeader, context.data, context.klass};
    }
    char* FieldAddress(const ScriptRuntime::Field& field) const
    {
        return static_cast<char*>(data) + field.GetOffset() - (hasObjectHeader ? 0 : ScriptRuntime::kObjectHeaderSize);
    }
};

// A field declared as a one-dimensional array, or as the core library's
// generic list, seen as {array, count}. A null list field is worked on through
// a new list that becomes the field's value only through SetArrayAndCount.
class ScriptArrayField
{
public:
    ScriptArrayField(const ScriptFieldOwner& owner, const ScriptRuntime::Field& field);

    // {null, -1} when there is no array (or no owner object).
    ScriptArrayRef GetArrayAndCount() const;
    // Stores the array; for a list also its size and the list into the owner's field.
    void SetArrayAndCount(const ScriptArrayRef& arrayRef);
    const ScriptRuntime::Class* GetElementClass() const { return m_ElementClass; }

    // Element class of an array or list class; null for anything else.
    static const ScriptRuntime::Class* ElementClassOf(const ScriptRuntime::Class& arrayOrList);

private:
    ScriptFieldOwner m_Owner;
    const ScriptRuntime::Field& m_Field;
    const ScriptRuntime::Class* m_ElementClass = nullptr;
    bool m_IsList = false;
    ScriptRuntime::Ref<ScriptRuntime::Object> m_List;
    const ScriptRuntime::Field* m_Items = nullptr;
    const ScriptRuntime::Field* m_Size = nullptr;
};

// The object in a class-typed field: a null field gets a new object of the
// field's class with its default constructor run, stored into the field when
// storeBack is set. Null object without owner data.
ScriptRuntime::Ref<ScriptRuntime::Object> GetOrCreateFieldObject(const ScriptRuntime::Field& field,
                                                                 const ScriptFieldOwner& owner, bool storeBack);

// New object of the class with its default constructor run; a script
// exception is logged and the object kept. Null when the class cannot be made.
ScriptRuntime::Ref<ScriptRuntime::Object> NewConstructedScriptObject(const ScriptRuntime::Class& klass);

// Calls a parameterless instance method on an object or on an inline value
// (through a boxed copy that is copied back); a script exception is logged.
void InvokeScriptMethodNoArgs(const ScriptRuntime::Method& method, bool hasObjectHeader, void* data,
                              const ScriptRuntime::Class& klass);

void LogScriptException(const ScriptRuntime::Ref<ScriptRuntime::Exception>& exception);
