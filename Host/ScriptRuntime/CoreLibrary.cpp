/*
 * Builds the class records that the runtime itself supplies for the core library, and creates
 * objects from a class or its type object. Each getter written out here keeps its record in a
 * function-local static, so the record is built on first use and later calls return the same
 * reference. RegisterCoreLibrary runs through a table of getters so that these records exist
 * without waiting for a first use.
 */
#include "Host/ScriptRuntime/CoreLibrary.h"

#include "Host/ScriptRuntime/Enumerator.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedString.h"

namespace ScriptRuntime
{
const Class& Object::StaticClass()
{
    // The static's initialization runs once, even when several threads ask first at the same time.
    // The build must not ask for this same class again: re-entering the initialization of a
    // function-local static is undefined.
    static const Class& klass = ClassBuilder<Object>::Build(
        kCoreLibraryName, "System", "Object",
        [](ClassBuilder<Object>& c) { c.Kind(TypeKind::Object).Attributes(ClassAttr::Serializable); });
    return klass;
}

// Answers for a plain Object. The liveness walk chooses both the filter answer and the reference
// slots by GetClass, so a derived type that kept this answer would be walked as a plain Object.
const Class& Object::GetClass() const
{
    return StaticClass();
}

// Defines ClassTraits<CppType>::Get for one built-in type, which cannot have a StaticClass member
// of its own. For example, the bool line yields the getter of System.Boolean. A C++ type may be
// listed only once, as a second line would define the same function again.
#define ORVEX_SCRIPT_PRIMITIVE(CppType, Name, KindValue)                                                               \
    const Class& ClassTraits<CppType>::Get()                                                                           \
    {                                                                                                                  \
        static const Class& klass = ClassBuilder<CppType>::Build(                                                      \
            kCoreLibraryName, "System", Name,                                                                          \
            [](ClassBuilder<CppType>& c)                                                                               \
            { c.Kind(KindValue).Attributes(ClassAttr::Sealed | ClassAttr::Serializable); });                           \
        return klass;                                                                                                  \
    }
// char16_t and uint16_t are distinct types in C++, so Char and UInt16 get separate records
// although both are 16 bits wide.
ORVEX_SCRIPT_PRIMITIVE(bool, "Boolean", TypeKind::Boolean)
ORVEX_SCRIPT_PRIMITIVE(char16_t, "Char", TypeKind::Char)
ORVEX_SCRIPT_PRIMITIVE(int8_t, "SByte", TypeKind::SByte)
ORVEX_SCRIPT_PRIMITIVE(uint8_t, "Byte", TypeKind::Byte)
ORVEX_SCRIPT_PRIMITIVE(int16_t, "Int16", TypeKind::Int16)
ORVEX_SCRIPT_PRIMITIVE(uint16_t, "UInt16", TypeKind::UInt16)
ORVEX_SCRIPT_PRIMITIVE(int32_t, "Int32", TypeKind::Int32)
ORVEX_SCRIPT_PRIMITIVE(uint32_t, "UInt32", TypeKind::UInt32)
ORVEX_SCRIPT_PRIMITIVE(int64_t, "Int64", TypeKind::Int64)
ORVEX_SCRIPT_PRIMITIVE(uint64_t, "UInt64", TypeKind::UInt64)
ORVEX_SCRIPT_PRIMITIVE(float, "Single", TypeKind::Single)
ORVEX_SCRIPT_PRIMITIVE(double, "Double", TypeKind::Double)
ORVEX_SCRIPT_PRIMITIVE(void*, "IntPtr", TypeKind::IntPtr)
#undef ORVEX_SCRIPT_PRIMITIVE

const Class& ClassTraits<void>::Get()
{
    // VoidTag carries the record for void, so asking through the traits or through the tag gives
    // the same class.
    return VoidTag::StaticClass();
}

ORVEX_SCRIPT_CLASS(VoidTag, kCoreLibraryName, "System", "Void")
{
    c.Kind(TypeKind::Void).Attributes(ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(ValueType, kCoreLibraryName, "System", "ValueType")
{
    c.Attributes(ClassAttr::Abstract | ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(Enum, kCoreLibraryName, "System", "Enum")
{
    c.Attributes(ClassAttr::Abstract | ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(Attribute, kCoreLibraryName, "System", "Attribute")
{
    c.Attributes(ClassAttr::Abstract | ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(Delegate, kCoreLibraryName, "System", "Delegate")
{
    c.Attributes(ClassAttr::Abstract | ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(MulticastDelegate, kCoreLibraryName, "System", "MulticastDelegate")
{
    c.Attributes(ClassAttr::Abstract | ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(TypeObject, kCoreLibraryName, "System", "Type")
{
    c.Attributes(ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(Activator, kCoreLibraryName, "System", "Activator")
{
    c.Attributes(ClassAttr::Sealed);
    // CreateInstance is overloaded, so the cast is needed to pick one. Only the overload taking a
    // type object is registered; the one taking a Class is for C++ callers.
    c.Method<static_cast<Ref<Object> (*)(Ref<TypeObject>)>(&Activator::CreateInstance)>("CreateInstance");
}

Ref<Object> Activator::CreateInstance(Ref<TypeObject> type)
{
    // A null argument is stopped by CheckNotNull; a type object with no class behind it gets past
    // that and raises ArgumentException below.
    const Class* klass = Class::FromTypeObject(CheckNotNull(type.Get()));
    if (klass == nullptr)
        RaiseArgumentException("Type is not a runtime type.");
    return CreateInstance(*klass);
}

// Works in two steps: New makes the object, then the default constructor runs on it. An empty
// result from New becomes an ArgumentException naming the class, so the constructor is never
// invoked on null.
Ref<Object> Activator::CreateInstance(const Class& klass)
{
    Ref<Object> instance = New(klass);
    if (!instance)
        RaiseArgumentException("Cannot create an instance of " + klass.GetFullName() + ".");
    // The constructor's exception comes back as a value and has to be raised here; dropping it
    // would hand the caller an object whose constructor failed. On the throw, the local Ref gives
    // up its reference to the instance.
    if (Ref<Exception> thrown = InvokeDefaultConstructor(instance.Get()))
        ScriptRuntime::Throw(std::move(thrown));
    return instance;
}

ORVEX_SCRIPT_CLASS(IEnumeratorInterface, kCoreLibraryName, "System.Collections", "IEnumerator")
{
    c.Attributes(ClassAttr::Interface | ClassAttr::Abstract);
    // The tag struct has no C++ functions to take signatures from, so each one is spelled out as a
    // template argument.
    c.AbstractMethod<bool()>("MoveNext");
    c.AbstractMethod<Ref<Object>()>("get_Current");
    c.AbstractMethod<void()>("Reset");
}

ORVEX_SCRIPT_CLASS(IDisposableInterface, kCoreLibraryName, "System", "IDisposable")
{
    c.Attributes(ClassAttr::Interface | ClassAttr::Abstract);
    c.AbstractMethod<void()>("Dispose");
}

// Holds only the open generic definition; the "`1" in the name is the usual mark for one type
// parameter. No members are declared on it here.
ORVEX_SCRIPT_CLASS(ListDefinition, kCoreLibraryName, "System.Collections.Generic", "List`1")
{
    c.Attributes(ClassAttr::Serializable);
}

const Class& String::StaticClass()
{
    static const Class& klass = ClassBuilder<String>::Build(
        kCoreLibraryName, "System", "String",
        [](ClassBuilder<String>& c)
        { c.Kind(TypeKind::String).Attributes(ClassAttr::Sealed | ClassAttr::Serializable); });
    return klass;
}
// Passes the getter, not a finished record, during static initialization. String and Array have
// getters written by hand, so each needs a line like this beside it.
static const Detail::AutoRegister s_StringRegister(&String::StaticClass);

const Class& Array::StaticClass()
{
    static const Class& klass = ClassBuilder<Array>::Build(
        kCoreLibraryName, "System", "Array",
        [](ClassBuilder<Array>& c) { c.Attributes(ClassAttr::Abstract | ClassAttr::Serializable); });
    return klass;
}
static const Detail::AutoRegister s_ArrayRegister(&Array::StaticClass);

// Calling this again is harmless: a getter whose record exists just returns it.
void RegisterCoreLibrary()
{
    // A new core class needs an entry here to be built by this call. Bases stand ahead of the
    // classes derived from them, as with ValueType before Enum and Delegate before
    // MulticastDelegate. The built-in types go through ClassOf because they have no StaticClass.
    static const ClassGetter core[] = {
        &Object::StaticClass,
        &ValueType::StaticClass,
        &Enum::StaticClass,
        &VoidTag::StaticClass,
        &ClassOf<bool>,
        &ClassOf<char16_t>,
        &ClassOf<int8_t>,
        &ClassOf<uint8_t>,
        &ClassOf<int16_t>,
        &ClassOf<uint16_t>,
        &ClassOf<int32_t>,
        &ClassOf<uint32_t>,
        &ClassOf<int64_t>,
        &ClassOf<uint64_t>,
        &ClassOf<float>,
        &ClassOf<double>,
        &ClassOf<void*>,
        &String::StaticClass,
        &Array::StaticClass,
        &TypeObject::StaticClass,
        &Activator::StaticClass,
        &Attribute::StaticClass,
        &Delegate::StaticClass,
        &MulticastDelegate::StaticClass,
        &IEnumeratorInterface::StaticClass,
        &IDisposableInterface::StaticClass,
        &ListDefinition::StaticClass,
        &Exception::StaticClass,
        &SystemException::StaticClass,
        &NullReferenceException::StaticClass,
        &IndexOutOfRangeException::StaticClass,
        &InvalidCastException::StaticClass,
        &ArgumentException::StaticClass,
        &InvalidOperationException::StaticClass,
        &NotSupportedException::StaticClass,
        &FormatException::StaticClass,
        &SecurityException::StaticClass,
        &OrvexException::StaticClass,
        &CoroutineEnumerator::StaticClass,
    };
    // The returned references are dropped on purpose; the calls matter only for building the
    // records.
    for (ClassGetter getter : core)
        getter();
}

} // namespace ScriptRuntime
