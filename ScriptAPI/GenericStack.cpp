/*
 * A last-in, first-out stack of script objects, kept in a script array together with a count. The
 * slots below _size hold the items and those from _size up hold null, which Pop and Clear restore
 * so that removed objects are not kept alive.
 */
#include "ScriptAPI/GenericStack.h"

using OrvexEngineInternal::GenericStack;
using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngineInternal::GenericStack, "OrvexEngine.dll", "OrvexEngineInternal", "GenericStack")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("_array", &GenericStack::_array, ScriptRuntime::FieldAttr::Private);
    c.Field("_size", &GenericStack::_size, ScriptRuntime::FieldAttr::Private);
    c.Method<&GenericStack::get_Count>("get_Count");
    c.Method<&GenericStack::Push>("Push");
    c.Method<&GenericStack::Pop>("Pop");
    c.Method<&GenericStack::Peek>("Peek");
    c.Method<&GenericStack::Clear>("Clear");
}

namespace OrvexEngineInternal
{
namespace
{
[[noreturn]] void RaiseEmpty()
{
    ScriptRuntime::RaiseException(ScriptRuntime::InvalidOperationException::StaticClass(), "Stack empty.");
}
} // namespace

void GenericStack::Push(Ref<ScriptRuntime::Object> item)
{
    const size_t size = static_cast<size_t>(_size);
    // Covers both the first push, when there is no array yet, and a full array. Capacity goes 10,
    // 20, 40: the eleventh push copies ten items into an array of 20.
    if (!_array || size == _array.Length())
    {
        auto grown = ScriptRuntime::ArrayRef<Ref<ScriptRuntime::Object>>::New(size == 0 ? 10 : size * 2);
        for (size_t i = 0; i < size; ++i)
            grown[i] = _array[i];
        _array = grown;
    }
    _array[size] = std::move(item);
    ++_size;
}

Ref<ScriptRuntime::Object> GenericStack::Pop()
{
    if (_size == 0)
        RaiseEmpty();
    --_size;
    Ref<ScriptRuntime::Object> item = std::move(_array[static_cast<size_t>(_size)]);
    _array[static_cast<size_t>(_size)] = nullptr; // the stack no longer keeps it alive
    return item;
}

Ref<ScriptRuntime::Object> GenericStack::Peek() const
{
    if (_size == 0)
        RaiseEmpty();
    return _array[static_cast<size_t>(_size) - 1];
}

void GenericStack::Clear()
{
    // The array itself stays, so later pushes reuse its capacity.
    for (size_t i = 0; i < static_cast<size_t>(_size); ++i)
        _array[i] = nullptr;
    _size = 0;
}
} // namespace OrvexEngineInternal
