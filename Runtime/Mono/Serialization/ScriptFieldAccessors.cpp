/*
 * Reaches into managed objects by field offset so that serialization can read, create and replace
 * what their fields hold. Arrays and generic lists are both presented as an array with a count:
 * the constructor finds the list and its internal fields, the getter reads through them and the
 * setter writes them back. Object creation and script calls go through shared helpers that log an
 * exception and carry on.
 */
#include "Runtime/Mono/Serialization/ScriptFieldAccessors.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingExceptions.h"

#include "Runtime/Mono/Serialization/ScriptRuntimeNames.h"

namespace
{
// Returns the slot itself, not a copy, so assigning to the result changes the managed field. The
// address must really hold a reference.
Ref<SObject>& RefAt(char* address)
{
    return *reinterpret_cast<Ref<SObject>*>(address);
}
} // namespace

const Class* ScriptArrayField::ElementClassOf(const Class& arrayOrList)
{
    if (arrayOrList.IsArray())
        return arrayOrList.GetElementClass();
    if (arrayOrList.IsGenericList())
        return arrayOrList.GetGenericArgument();
    return nullptr;
}

ScriptArrayField::ScriptArrayField(const ScriptFieldOwner& owner, const Field& field)
    : m_Owner(owner),
      m_Field(field)
{
    const Class& fieldClass = field.GetType().GetClass();
    m_ElementClass = ElementClassOf(fieldClass);
    // Anything that is not an array is taken for a list, so callers must pass a field of one of
    // the two.
    m_IsList = !fieldClass.IsArray();
    if (!m_IsList)
        return;
    m_Items = fieldClass.GetField("_items");
    m_Size = fieldClass.GetField("_size");
    // Not stored back: merely looking at a null list field must leave it null.
    if (owner.data != nullptr)
        m_List = GetOrCreateFieldObject(field, owner, false);
}

ScriptArrayRef ScriptArrayField::GetArrayAndCount() const
{
    ScriptArrayRef result;
    if (m_Owner.data == nullptr)
        return result;
    if (!m_IsList)
    {
        Ref<SObject>& slot = RefAt(m_Owner.FieldAddress(m_Field));
        if (slot)
        {
            result.array = Ref<Array>(static_cast<Array*>(slot.Get()));
            result.count = int32_t(result.array->GetLength());
        }
        return result;
    }
    if (!m_List || m_Items == nullptr || m_Size == nullptr)
        return result;
    char* list = reinterpret_cast<char*>(m_List.Get());
    Ref<SObject>& items = RefAt(list + m_Items->GetOffset());
    if (!items)
        return result;
    result.array = Ref<Array>(static_cast<Array*>(items.Get()));
    int32_t size;
    std::memcpy(&size, list + m_Size->GetOffset(), 4);
    // A size past the item array's end is not trusted.
    const size_t length = result.array->GetLength();
    // The size is kept between 0 and the array's length: 5 over an array of 4 gives 4, and -1
    // gives 0.
    result.count = size < 0 ? 0 : (size_t(size) > length ? int32_t(length) : size);
    return result;
}

void ScriptArrayField::SetArrayAndCount(const ScriptArrayRef& arrayRef)
{
    if (m_Owner.data == nullptr)
        return;
    Ref<SObject> array(arrayRef.array.Get());
    if (!m_IsList)
    {
        // A plain array carries its own length, so the count is ignored here.
        RefAt(m_Owner.FieldAddress(m_Field)) = array;
        return;
    }
    if (!m_List || m_Items == nullptr || m_Size == nullptr)
        return;
    char* list = reinterpret_cast<char*>(m_List.Get());
    RefAt(list + m_Items->GetOffset()) = array;
    const int32_t size = arrayRef.count < 0 ? 0 : arrayRef.count;
    std::memcpy(list + m_Size->GetOffset(), &size, 4);
    // Done last, so a list made by the constructor becomes visible in the owner with its array and
    // size already set. For a list that was there before, this stores the same reference again.
    RefAt(m_Owner.FieldAddress(m_Field)) = m_List;
}

Ref<SObject> NewConstructedScriptObject(const Class& klass)
{
    Ref<SObject> object = ScriptRuntime::New(klass);
    if (!object)
        return object;
    if (Ref<Exception> exception = InvokeDefaultConstructor(object.Get()))
        LogScriptException(exception);
    return object;
}

Ref<SObject> GetOrCreateFieldObject(const Field& field, const ScriptFieldOwner& owner, bool storeBack)
{
    if (owner.data == nullptr)
        return {};
    Ref<SObject>& slot = RefAt(owner.FieldAddress(field));
    if (slot)
        return slot;
    Ref<SObject> created = NewConstructedScriptObject(field.GetType().GetClass());
    // Without storeBack the returned reference is the new object's only holder here, so the caller
    // must keep it.
    if (storeBack)
        slot = created;
    return created;
}

void InvokeScriptMethodNoArgs(const Method& method, bool hasObjectHeader, void* data, const Class& klass)
{
    if (data == nullptr)
        return;
    Ref<Exception> exception;
    if (hasObjectHeader)
    {
        ScriptRuntime::Invoke(method, static_cast<SObject*>(data), nullptr, &exception);
    }
    else
    {
        // A value held in place is called through a boxed copy, then copied back.
        Ref<SObject> box = ScriptRuntime::Detail::BoxValue(klass, data);
        if (!box)
            return;
        ScriptRuntime::Invoke(method, box.Get(), nullptr, &exception);
        // The box starts with a header that the inline value lacks, so copying begins after it. It
        // happens even when the method threw, so changes made before the exception are kept.
        std::memcpy(data, reinterpret_cast<char*>(box.Get()) + kObjectHeaderSize, klass.GetLayout().valueSize);
    }
    if (exception)
        LogScriptException(exception);
}

void LogScriptException(const Ref<Exception>& exception)
{
    // The engine's one report of caught script exceptions; fields name no object.
    if (exception)
        LogScriptingException(exception.Get(), 0);
}
