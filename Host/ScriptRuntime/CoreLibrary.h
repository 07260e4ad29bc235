#pragma once
// Classes of the core library ("mscorlib.dll") that the runtime itself provides.

#include "Host/ScriptRuntime/ClassRegistration.h"

namespace ScriptRuntime
{
class ValueType : public Object // System.ValueType (abstract)
{
    ORVEX_SCRIPT_OBJECT(ValueType, Object)
};
class Enum : public ValueType // System.Enum (abstract)
{
    ORVEX_SCRIPT_OBJECT(Enum, ValueType)
};
class Attribute : public Object // System.Attribute (abstract)
{
    ORVEX_SCRIPT_OBJECT(Attribute, Object)
};
class Delegate : public Object // System.Delegate (abstract)
{
    ORVEX_SCRIPT_OBJECT(Delegate, Object)
};
class MulticastDelegate : public Delegate // System.MulticastDelegate (abstract)
{
    ORVEX_SCRIPT_OBJECT(MulticastDelegate, Delegate)
};
// System.Type: the reflection object of a class.
class TypeObject final : public Object
{
    ORVEX_SCRIPT_OBJECT(TypeObject, Object)
public:
    const Class* m_Class;
};

// System.Activator: an instance of a type made by its parameterless
// constructor. A type that cannot be made so raises ArgumentException; an
// exception of the constructor is passed on.
class Activator final : public Object
{
    ORVEX_SCRIPT_OBJECT(Activator, Object)
public:
    static Ref<Object> CreateInstance(Ref<TypeObject> type);
    static Ref<Object> CreateInstance(const Class& klass);
};

// Interface tags: carry the interface's class record; nothing is instantiated.
struct IEnumeratorInterface // System.Collections.IEnumerator
{
    ORVEX_SCRIPT_VALUE(IEnumeratorInterface)
};
struct IDisposableInterface // System.IDisposable
{
    ORVEX_SCRIPT_VALUE(IDisposableInterface)
};
struct VoidTag // System.Void
{
    ORVEX_SCRIPT_VALUE(VoidTag)
};
struct ListDefinition // System.Collections.Generic.List`1, the generic definition
{
    ORVEX_SCRIPT_VALUE(ListDefinition)
};

// Makes sure every core class is registered (the linker keeps them all).
void RegisterCoreLibrary();

} // namespace ScriptRuntime
