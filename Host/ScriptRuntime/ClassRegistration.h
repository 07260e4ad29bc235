#pragma once
// Declarative class registration next to the class, and the type-erased invokers.
//
//   class QZ_Logic : public OrvexEngine::MonoBehaviour {
//       ORVEX_SCRIPT_OBJECT(QZ_Logic, OrvexEngine::MonoBehaviour)
//   public:
//       float speed;
//       Ref<QZ_Manager> manager;
//       void ScriptConstructor();
//       void Update();
//       Enumerator Blink(float t);
//   };
//   ORVEX_SCRIPT_CLASS(QZ_Logic, "Assembly-CSharp.dll", "", "QZ_Logic")
//   {
//       c.Field("speed", &QZ_Logic::speed);
//       c.Field("manager", &QZ_Logic::manager);
//       c.Constructor(&QZ_Logic::ScriptConstructor);
//       c.Method<&QZ_Logic::Update>("Update");
//       c.Method<&QZ_Logic::Blink>("Blink");
//   }
//
// Classes are built on first use of StaticClass(); the registration also runs at static
// initialisation so name lookups see every class linked into the program. Field and
// parameter types are resolved lazily, so classes may refer to each other freely.
// Script classes have no user-provided default constructor: objects start zeroed and
// their script-level initial values live in the registered script constructor.

#include "Host/ScriptRuntime/Class.h"
#include "Host/ScriptRuntime/Object.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

// The binding glue only moves arguments and results between the runtime, which
// has checked their count and types, and the bound function, whose own body
// stays instrumented; sanitizing the glue too doubles the code of every bound
// method in the sanitized build.
#if defined(__GNUC__)
#define ORVEX_SCRIPT_GLUE __attribute__((no_sanitize("address", "undefined")))
#else
#define ORVEX_SCRIPT_GLUE
#endif

namespace ScriptRuntime
{
class Array;
class String;

namespace Detail
{
// Allocation: zeroed storage, construct, then publish (count 1, tracked flag, collector list).
void* AllocateStorage(size_t size, bool tracked);
void FreeStorage(void* object, bool tracked) noexcept;
Object* CommitObject(Object* object, bool tracked, bool pooled = false) noexcept;

template <class Construct>
Object* AllocateObject(size_t size, bool tracked, Construct&& construct)
{
    void* memory = AllocateStorage(size, tracked);
    Object* object;
    try
    {
        object = construct(memory);
    }
    catch (...)
    {
        FreeStorage(memory, tracked);
        throw;
    }
    return CommitObject(object, tracked);
}

Class& NewClassRecord(std::string_view module, std::string_view nameSpace, std::string_view name);
void FinishClass(Class& klass, bool byName);
[[noreturn]] void ThrowInvalidCast(const Object* object, const Class& target);
const Class& ObjectClass();
} // namespace Detail

// ClassOf<T>: the class record of a C++ type. Object-derived types, value types and
// interface tags provide a static StaticClass(); primitives and enums specialise ClassTraits.
template <class T>
struct ClassTraits
{
    static constexpr bool kDefined = false;
};

template <class T>
const Class& ClassOf()
{
    if constexpr (ClassTraits<T>::kDefined)
        return ClassTraits<T>::Get();
    else
        return T::StaticClass();
}

#define ORVEX_SCRIPT_DECLARE_TRAITS(Type)                                                                              \
    template <>                                                                                                        \
    struct ClassTraits<Type>                                                                                           \
    {                                                                                                                  \
        static constexpr bool kDefined = true;                                                                         \
        static const Class& Get();                                                                                     \
    };
ORVEX_SCRIPT_DECLARE_TRAITS(void)
ORVEX_SCRIPT_DECLARE_TRAITS(bool)
ORVEX_SCRIPT_DECLARE_TRAITS(char16_t)
ORVEX_SCRIPT_DECLARE_TRAITS(int8_t)
ORVEX_SCRIPT_DECLARE_TRAITS(uint8_t)
ORVEX_SCRIPT_DECLARE_TRAITS(int16_t)
ORVEX_SCRIPT_DECLARE_TRAITS(uint16_t)
ORVEX_SCRIPT_DECLARE_TRAITS(int32_t)
ORVEX_SCRIPT_DECLARE_TRAITS(uint32_t)
ORVEX_SCRIPT_DECLARE_TRAITS(int64_t)
ORVEX_SCRIPT_DECLARE_TRAITS(uint64_t)
ORVEX_SCRIPT_DECLARE_TRAITS(float)
ORVEX_SCRIPT_DECLARE_TRAITS(double)
ORVEX_SCRIPT_DECLARE_TRAITS(void*)

// A reference to an array whose element type is known statically; one pointer, like Ref.
template <class E>
class ArrayRef;

namespace Detail
{
template <class E>
const Class& ElementClassOf();
}

template <class T>
struct RefTraits
{
    static constexpr bool kIsRef = false;
};
template <class U>
struct RefTraits<Ref<U>>
{
    static constexpr bool kIsRef = true;
    using Target = U;
    static const Type& GetType() { return ClassOf<U>().GetType(); }
};
template <class E>
struct RefTraits<ArrayRef<E>>
{
    static constexpr bool kIsRef = true;
    using Target = Array;
    static const Type& GetType() { return Detail::ElementClassOf<E>().GetArrayClass().GetType(); }
};

namespace Detail
{
// Element class of a C++ element type: Ref<U> -> U, ArrayRef<E> -> E[], values -> their class.
template <class E>
const Class& ElementClassOf()
{
    if constexpr (RefTraits<E>::kIsRef)
        return RefTraits<E>::GetType().GetClass();
    else
        return ClassOf<E>();
}
} // namespace Detail

template <class T>
const Type& TypeOf()
{
    using Plain = std::remove_cvref_t<T>;
    if constexpr (RefTraits<Plain>::kIsRef)
    {
        if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
            return RefTraits<Plain>::GetType().GetClass().GetByRefType();
        else
            return RefTraits<Plain>::GetType();
    }
    else if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
        return ClassOf<Plain>().GetByRefType();
    else
        return ClassOf<Plain>().GetType();
}

// A boxed value: the header, then the value at offset 16. Its class is the value's class.
template <class T>
class BoxOf final : public Object
{
public:
    static_assert(alignof(T) <= 16, "boxed values sit right after the 16-byte header");
    explicit BoxOf(const T& v)
        : value(v)
    {
    }
    const Class& GetClass() const override { return ClassOf<T>(); }
    T value;
};

namespace Detail
{
template <class U>
Ref<U> CheckedArgument(Object* object)
{
    if constexpr (!std::is_same_v<U, Object>)
    {
        if (object && !object->IsInstanceOf(ClassOf<U>()))
            ThrowInvalidCast(object, ClassOf<U>());
    }
    return Ref<U>(static_cast<U*>(object));
}

template <class A>
struct ArgTraits
{
    using Plain = std::remove_cvref_t<A>;
    ORVEX_SCRIPT_GLUE static decltype(auto) Get(void* p)
    {
        if constexpr (RefTraits<Plain>::kIsRef)
        {
            if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
                return *static_cast<Plain*>(p); // by-reference parameter: the address of a slot
            else
            {
                using U = typename RefTraits<Plain>::Target;
                return Plain(CheckedArgument<U>(static_cast<Object*>(p)));
            }
        }
        else if constexpr (std::is_lvalue_reference_v<A>)
            return *static_cast<Plain*>(p);
        else
            return Plain(*static_cast<Plain*>(p));
    }
};

Ref<Object> BoxValue(const Class& valueClass, const void* value);
} // namespace Detail

// How a C++ return value becomes the managed result.
template <class R>
struct ResultTraits
{
    ORVEX_SCRIPT_GLUE static Ref<Object> Convert(R&& value)
    {
        using Plain = std::remove_cvref_t<R>;
        if constexpr (RefTraits<Plain>::kIsRef)
            return Ref<Object>(static_cast<Object*>(value.Get()));
        else
            return Detail::BoxValue(ClassOf<Plain>(), &value);
    }
};

namespace Detail
{
template <class T>
ORVEX_SCRIPT_GLUE T* SelfCast(Object* self)
{
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(self);
    else
        return &static_cast<BoxOf<T>*>(self)->value;
}

template <class R, class Call>
ORVEX_SCRIPT_GLUE Ref<Object> CallAndConvert(Call&& call)
{
    if constexpr (std::is_void_v<R>)
    {
        call();
        return {};
    }
    else if constexpr (RefTraits<std::remove_cvref_t<R>>::kIsRef && !std::is_reference_v<R>)
        return Ref<Object>(call()); // a returned Ref moves out, uncounted: no count traffic per call
    else
        return ResultTraits<R>::Convert(call());
}

// Results whose managed form is a reference although their C++ type is no Ref
// (a coroutine's Enumerator): the unboxed form stores their ResultTraits'
// conversion in a Ref<Object>, as it stores a Ref.
template <class R>
struct StoredAsReference : std::false_type
{
};

// The unboxed form of CallAndConvert: values into their own storage, references
// into a Ref<Object>.
template <class R, class Call>
ORVEX_SCRIPT_GLUE void StoreResult(Call&& call, void* result)
{
    using Plain = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>)
        call();
    else if constexpr (RefTraits<Plain>::kIsRef)
        *static_cast<Ref<Object>*>(result) = Ref<Object>(call()); // a returned Ref moves in, uncounted
    else if constexpr (StoredAsReference<Plain>::value)
        *static_cast<Ref<Object>*>(result) = ResultTraits<Plain>::Convert(call());
    else
        *static_cast<Plain*>(result) = call();
}

// Where an invoker finds the C++ function it calls: stored in the method
// record (registered at run time), or fixed at compile time, which lets the
// compiler call it directly and inline it into the invoker.
struct StoredFunction
{
    static constexpr bool kFixed = false;
    template <class F>
    ORVEX_SCRIPT_GLUE static F Get(const Method& method)
    {
        F function;
        std::memcpy(&function, method.GetTarget(), sizeof function);
        return function;
    }
};
template <auto kFunction>
struct FixedFunction
{
    static constexpr bool kFixed = true;
    template <class F>
    static constexpr F Get(const Method&)
    {
        return kFunction;
    }
    template <class F>
    static constexpr F Get()
    {
        return kFunction;
    }
};

template <class Source, class T, class F, class R, class... A>
struct MemberInvoker
{
    template <size_t... I>
    ORVEX_SCRIPT_GLUE static Ref<Object> Call(const Method& method, Object* self, void* const* args,
                                              std::index_sequence<I...>)
    {
        const F function = Source::template Get<F>(method);
        T* target = SelfCast<T>(self);
        return CallAndConvert<R>([&]() ORVEX_SCRIPT_GLUE -> decltype(auto)
                                 { return (target->*function)(ArgTraits<A>::Get(args[I])...); });
    }
    ORVEX_SCRIPT_GLUE static Ref<Object> Invoke(const Method& method, Object* self, void* const* args)
    {
        return Call(method, self, args, std::index_sequence_for<A...>{});
    }
    template <size_t... I>
    ORVEX_SCRIPT_GLUE static void CallDirect(const Method& method, Object* self, void* const* args, void* result,
                                             std::index_sequence<I...>)
    {
        const F function = Source::template Get<F>(method);
        T* target = SelfCast<T>(self);
        StoreResult<R>([&]() ORVEX_SCRIPT_GLUE -> decltype(auto)
                       { return (target->*function)(ArgTraits<A>::Get(args[I])...); },
                       result);
    }
    ORVEX_SCRIPT_GLUE static void Direct(const Method& method, Object* self, void* const* args, void* result)
    {
        CallDirect(method, self, args, result, std::index_sequence_for<A...>{});
    }
    // Only made for methods without parameters.
    ORVEX_SCRIPT_GLUE static void Plain(const Method& method, Object* self)
    {
        const F function = Source::template Get<F>(method);
        static_cast<void>((SelfCast<T>(self)->*function)());
    }
    // Only made for void methods with one parameter and a fixed function.
    ORVEX_SCRIPT_GLUE static void Argument(Object* self, void* argument)
    {
        const F function = Source::template Get<F>();
        (SelfCast<T>(self)->*function)(ArgTraits<A>::Get(argument)...);
    }
};

template <class Source, class F, class R, class... A>
struct StaticInvoker
{
    template <size_t... I>
    ORVEX_SCRIPT_GLUE static Ref<Object> Call(const Method& method, void* const* args, std::index_sequence<I...>)
    {
        const F function = Source::template Get<F>(method);
        return CallAndConvert<R>([&]() ORVEX_SCRIPT_GLUE -> decltype(auto)
                                 { return function(ArgTraits<A>::Get(args[I])...); });
    }
    ORVEX_SCRIPT_GLUE static Ref<Object> Invoke(const Method& method, Object*, void* const* args)
    {
        return Call(method, args, std::index_sequence_for<A...>{});
    }
    template <size_t... I>
    ORVEX_SCRIPT_GLUE static void CallDirect(const Method& method, void* const* args, void* result,
                                             std::index_sequence<I...>)
    {
        const F function = Source::template Get<F>(method);
        StoreResult<R>([&]() ORVEX_SCRIPT_GLUE -> decltype(auto) { return function(ArgTraits<A>::Get(args[I])...); },
                       result);
    }
    ORVEX_SCRIPT_GLUE static void Direct(const Method& method, Object*, void* const* args, void* result)
    {
        CallDirect(method, args, result, std::index_sequence_for<A...>{});
    }
};

// The member function as a member of Object (see Method::GetVoidMember),
// when it is one of type M (else null): the invoker's call of it on an Object
// pointer cast to T is then that member's call on the same pointer.
template <class M, class T, class F>
ORVEX_SCRIPT_GLUE constexpr M AsObjectMember(F function)
{
    if constexpr (std::is_base_of_v<Object, T> && requires { static_cast<M>(function); })
        return static_cast<M>(function);
    else
        return nullptr;
}

template <class T, class F, class Source = StoredFunction>
struct Signature;
template <class T, class C, class R, class... A, class Source>
struct Signature<T, R (C::*)(A...), Source>
{
    using Invoker = MemberInvoker<Source, T, R (C::*)(A...), R, A...>;
    static constexpr bool kStatic = false;
    static constexpr bool kVoid = std::is_void_v<R>;
    static constexpr bool kPlain = sizeof...(A) == 0;
    static constexpr bool kArgument = sizeof...(A) == 1 && kVoid && Source::kFixed;
    ORVEX_SCRIPT_GLUE static std::vector<TypeGetter> Params() { return {&TypeOf<A>...}; }
    static constexpr TypeGetter Return() { return &TypeOf<R>; }
};
template <class T, class C, class R, class... A, class Source>
struct Signature<T, R (C::*)(A...) const, Source> : Signature<T, R (C::*)(A...), Source>
{
    using Invoker = MemberInvoker<Source, T, R (C::*)(A...) const, R, A...>;
};
template <class T, class R, class... A, class Source>
struct Signature<T, R (*)(A...), Source>
{
    using Invoker = StaticInvoker<Source, R (*)(A...), R, A...>;
    static constexpr bool kStatic = true;
    static constexpr bool kVoid = std::is_void_v<R>;
    static constexpr bool kPlain = false;
    static constexpr bool kArgument = false;
    ORVEX_SCRIPT_GLUE static std::vector<TypeGetter> Params() { return {&TypeOf<A>...}; }
    static constexpr TypeGetter Return() { return &TypeOf<R>; }
};
template <class R, class... A>
struct AbstractSignature;
template <class R, class... A>
struct AbstractSignature<R(A...)>
{
    ORVEX_SCRIPT_GLUE static std::vector<TypeGetter> Params() { return {&TypeOf<A>...}; }
    static constexpr TypeGetter Return() { return &TypeOf<R>; }
};

template <class M, class C>
size_t MemberOffset(M C::*member)
{
    // Itanium C++ ABI: a data member pointer holds the member's byte offset.
    static_assert(sizeof(member) == sizeof(ptrdiff_t));
    ptrdiff_t offset;
    std::memcpy(&offset, &member, sizeof offset);
    return static_cast<size_t>(offset);
}
} // namespace Detail

template <class T>
class ClassBuilder
{
public:
    static constexpr bool kIsObject = std::is_base_of_v<Object, T>;
    // Boxed layout: a value type's fields sit after the object header.
    static constexpr size_t kFieldBase = kIsObject ? 0 : kObjectHeaderSize;

    explicit ClassBuilder(Class& klass)
        : m_Class(klass)
    {
    }
    Class& Record() { return m_Class; }

    ORVEX_SCRIPT_GLUE ClassBuilder& Attributes(uint32_t flags)
    {
        m_Class.m_Flags |= flags;
        return *this;
    }
    ORVEX_SCRIPT_GLUE ClassBuilder& Kind(TypeKind kind)
    {
        m_Class.m_Type.kind = kind;
        return *this;
    }
    template <class I>
    ORVEX_SCRIPT_GLUE ClassBuilder& Implements()
    {
        m_Class.m_InterfaceGetters.push_back(&ClassOf<I>);
        return *this;
    }
    ORVEX_SCRIPT_GLUE ClassBuilder& CustomAttribute(ClassGetter attributeClass)
    {
        return CustomAttribute(attributeClass, nullptr);
    }
    // An attribute with constructor arguments: the factory builds each instance
    // that reflection asks for.
    ORVEX_SCRIPT_GLUE ClassBuilder& CustomAttribute(ClassGetter attributeClass, AttributeFactory make)
    {
        m_Class.m_CustomAttributes.push_back(attributeClass);
        m_Class.m_AttributeFactories.push_back(make);
        return *this;
    }

    template <class M, class C>
    ORVEX_SCRIPT_GLUE ClassBuilder& Field(std::string_view name, M C::*member, uint32_t attributes = FieldAttr::Public,
                                          std::initializer_list<ClassGetter> customAttributes = {})
    {
        static_assert(std::is_same_v<C, T> || std::is_base_of_v<C, T>, "field of another class");
        size_t offset = kFieldBase + Detail::MemberOffset(member);
        AddField(name, attributes & ~FieldAttr::Static, offset, nullptr, &TypeOf<M>, customAttributes);
        AddReferenceSlots<M>(offset);
        return *this;
    }
    // The field declared last was stored as `oldName` before.
    ORVEX_SCRIPT_GLUE ClassBuilder& FormerlySerializedAs(std::string_view oldName)
    {
        m_Class.m_Fields.back().formerNames.emplace_back(oldName);
        return *this;
    }
    template <class M>
    ORVEX_SCRIPT_GLUE ClassBuilder& StaticField(std::string_view name, M* address,
                                                uint32_t attributes = FieldAttr::Public,
                                                std::initializer_list<ClassGetter> customAttributes = {})
    {
        AddField(name, attributes | FieldAttr::Static, 0, address, &TypeOf<M>, customAttributes);
        return *this;
    }

    // A method bound to a function known at compile time: c.Method<&T::Update>("Update").
    // Its invokers call the function directly, one indirect call less per call.
    template <auto kFunction>
    ORVEX_SCRIPT_GLUE ClassBuilder& Method(std::string_view name, uint32_t attributes = MethodAttr::Public,
                                           std::initializer_list<ClassGetter> customAttributes = {})
    {
        return AddBoundMethod<Detail::Signature<T, decltype(kFunction), Detail::FixedFunction<kFunction>>>(
            name, kFunction, attributes, customAttributes);
    }
    // A method bound to a function chosen at run time.
    template <class F>
    ORVEX_SCRIPT_GLUE ClassBuilder& Method(std::string_view name, F function, uint32_t attributes = MethodAttr::Public,
                                           std::initializer_list<ClassGetter> customAttributes = {})
    {
        return AddBoundMethod<Detail::Signature<T, F>>(name, function, attributes, customAttributes);
    }
    // A method without a body (interface or abstract); calls go to the override.
    template <class Sig>
    ORVEX_SCRIPT_GLUE ClassBuilder& AbstractMethod(std::string_view name, uint32_t attributes = MethodAttr::Public)
    {
        using S = Detail::AbstractSignature<Sig>;
        AddMethod(name, attributes | MethodAttr::Abstract | MethodAttr::Virtual, S::Params(), S::Return(), {});
        return *this;
    }
    // The script's default constructor (a parameterless member function). Registered as ".ctor".
    template <class C>
    ORVEX_SCRIPT_GLUE ClassBuilder& Constructor(void (C::*function)())
    {
        Method(".ctor", function, MethodAttr::Public);
        m_Class.m_ScriptConstructor = nullptr; // resolved when the class is finished
        return *this;
    }
    // Marks the most recently added method as generic (not yet instantiated).
    ORVEX_SCRIPT_GLUE ClassBuilder& GenericDefinition()
    {
        m_Class.m_Methods.back().m_GenericDefinition = true;
        return *this;
    }
    template <class E>
    ORVEX_SCRIPT_GLUE ClassBuilder& EnumBase()
    {
        m_Class.m_EnumBase = &ClassOf<E>();
        return *this;
    }

    // Builds the class of T. Runs the describe function, then links it into its module.
    ORVEX_SCRIPT_GLUE static const Class& Build(std::string_view module, std::string_view nameSpace,
                                                std::string_view name, void (*describe)(ClassBuilder&),
                                                bool byName = true)
    {
        Class& klass = Detail::NewClassRecord(module, nameSpace, name);
        ClassBuilder builder(klass);
        if constexpr (kIsObject)
        {
            if constexpr (!std::is_same_v<T, Object>)
            {
                klass.m_Parent = &ClassOf<typename T::ScriptBase>();
                klass.m_Layout.referenceOffsets = klass.m_Parent->m_Layout.referenceOffsets;
            }
            klass.m_InstanceSize = sizeof(T);
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                klass.m_Construct = [](void* memory) { ::new (memory) T(); };
        }
        else if constexpr (!std::is_empty_v<T> || std::is_arithmetic_v<T> || std::is_enum_v<T>)
        {
            klass.m_ValueType = true;
            klass.m_Type.kind = TypeKind::ValueType;
            klass.m_InstanceSize = kObjectHeaderSize + sizeof(T);
            klass.m_Layout.valueSize = sizeof(T);
            klass.m_Layout.valueAlign = alignof(T);
            klass.m_Layout.boxSize = sizeof(BoxOf<T>);
            klass.m_Layout.boxCopy = [](void* memory, const void* value)
            { ::new (memory) BoxOf<T>(*static_cast<const T*>(value)); };
        }
        if (describe)
            describe(builder);
        klass.m_Layout.construct = klass.m_Construct;
        Detail::FinishClass(klass, byName);
        return klass;
    }

private:
    ORVEX_SCRIPT_GLUE void AddField(std::string_view name, uint32_t attributes, size_t offset, void* staticAddress,
                                    TypeGetter type, std::initializer_list<ClassGetter> customAttributes)
    {
        ScriptRuntime::Field f;
        f.name = std::string(name);
        f.parent = &m_Class;
        f.attributes = attributes;
        f.offset = offset;
        f.staticAddress = staticAddress;
        f.type = type;
        f.customAttributes.assign(customAttributes.begin(), customAttributes.end());
        m_Class.m_Fields.push_back(std::move(f));
    }
    template <class Sig, class F>
    ORVEX_SCRIPT_GLUE ClassBuilder& AddBoundMethod(std::string_view name, F function, uint32_t attributes,
                                                   std::initializer_list<ClassGetter> customAttributes)
    {
        ScriptRuntime::Method& m = AddMethod(name, attributes | (Sig::kStatic ? MethodAttr::Static : 0u), Sig::Params(),
                                             Sig::Return(), customAttributes);
        static_assert(sizeof(F) <= sizeof(m.m_Target));
        std::memcpy(m.m_Target, &function, sizeof function);
        m.m_Invoker = &Sig::Invoker::Invoke;
        m.m_DirectInvoker = &Sig::Invoker::Direct;
        m.m_ReturnsVoid = Sig::kVoid;
        if constexpr (Sig::kPlain)
            m.m_PlainInvoker = &Sig::Invoker::Plain;
        if constexpr (Sig::kArgument)
            m.m_ArgumentInvoker = &Sig::Invoker::Argument;
        m.m_VoidMember = Detail::AsObjectMember<ScriptRuntime::Method::VoidMember, T>(function);
        m.m_ReferenceMember = Detail::AsObjectMember<ScriptRuntime::Method::ReferenceMember, T>(function);
        return *this;
    }
    ORVEX_SCRIPT_GLUE ScriptRuntime::Method& AddMethod(std::string_view name, uint32_t attributes,
                                                       std::vector<TypeGetter> params, TypeGetter ret,
                                                       std::initializer_list<ClassGetter> customAttributes)
    {
        ScriptRuntime::Method m;
        m.m_Name = std::string(name);
        m.m_Parent = &m_Class;
        m.m_Attributes = attributes;
        m.m_Params = std::move(params);
        m.m_Return = ret;
        m.m_CustomAttributes.assign(customAttributes.begin(), customAttributes.end());
        m_Class.m_Methods.push_back(std::move(m));
        return m_Class.m_Methods.back();
    }
    template <class M>
    ORVEX_SCRIPT_GLUE void AddReferenceSlots(size_t offset)
    {
        if constexpr (RefTraits<M>::kIsRef)
            m_Class.m_Layout.referenceOffsets.push_back(static_cast<uint32_t>(offset));
        else if constexpr (std::is_class_v<M>)
        {
            // A nested value type contributes its own reference slots.
            for (uint32_t inner : ClassOf<M>().GetLayout().referenceOffsets)
                m_Class.m_Layout.referenceOffsets.push_back(static_cast<uint32_t>(offset + inner - kObjectHeaderSize));
        }
    }

    Class& m_Class;
};

namespace Detail
{
struct AutoRegister
{
    explicit AutoRegister(ClassGetter getter) { getter(); }
};
} // namespace Detail

} // namespace ScriptRuntime

#define ORVEX_SCRIPT_CONCAT_INNER(a, b) a##b
#define ORVEX_SCRIPT_CONCAT(a, b) ORVEX_SCRIPT_CONCAT_INNER(a, b)

// Inside a managed class: names its script base and gives it its class record.
#define ORVEX_SCRIPT_OBJECT(Type, Base)                                                                                \
public:                                                                                                                \
    using ScriptBase = Base;                                                                                           \
    static const ::ScriptRuntime::Class& StaticClass();                                                                \
    const ::ScriptRuntime::Class& GetClass() const override                                                            \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }

// Inside a value type (struct) or an interface tag type.
#define ORVEX_SCRIPT_VALUE(Type)                                                                                       \
public:                                                                                                                \
    static const ::ScriptRuntime::Class& StaticClass();

// Registration of a class, value type or interface tag; the braces that follow
// describe it through the builder `c`. The describe function's name is unique
// in its translation unit, also when several sources are compiled as one.
#define ORVEX_SCRIPT_CLASS(Type, Module, Namespace, Name)                                                              \
    ORVEX_SCRIPT_CLASS_IMPL(Type, Module, Namespace, Name, ORVEX_SCRIPT_CONCAT(OrvexScriptDescribe_, __COUNTER__))
#define ORVEX_SCRIPT_CLASS_IMPL(Type, Module, Namespace, Name, Describe)                                               \
    ORVEX_SCRIPT_GLUE static void Describe(::ScriptRuntime::ClassBuilder<Type>& c);                                    \
    const ::ScriptRuntime::Class& Type::StaticClass()                                                                  \
    {                                                                                                                  \
        static const ::ScriptRuntime::Class& klass =                                                                   \
            ::ScriptRuntime::ClassBuilder<Type>::Build(Module, Namespace, Name, &Describe);                            \
        return klass;                                                                                                  \
    }                                                                                                                  \
    static const ::ScriptRuntime::Detail::AutoRegister ORVEX_SCRIPT_CONCAT(Describe, _Register)(&Type::StaticClass);   \
    ORVEX_SCRIPT_GLUE static void Describe([[maybe_unused]] ::ScriptRuntime::ClassBuilder<Type>& c)

// Registration of an enum: at namespace scope of ScriptRuntime users, outside any namespace.
#define ORVEX_SCRIPT_ENUM(Type, Module, Namespace, Name)                                                               \
    template <>                                                                                                        \
    struct ScriptRuntime::ClassTraits<Type>                                                                            \
    {                                                                                                                  \
        static constexpr bool kDefined = true;                                                                         \
        static const ::ScriptRuntime::Class& Get()                                                                     \
        {                                                                                                              \
            static const ::ScriptRuntime::Class& klass = ::ScriptRuntime::ClassBuilder<Type>::Build(                   \
                Module, Namespace, Name,                                                                               \
                [](::ScriptRuntime::ClassBuilder<Type>& c) { c.EnumBase<std::underlying_type_t<Type>>(); });           \
            return klass;                                                                                              \
        }                                                                                                              \
    };
