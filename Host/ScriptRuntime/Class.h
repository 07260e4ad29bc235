#pragma once
// Reflection records: modules ("assemblies"), classes, fields, methods and type records.
// Records are built once by the registration in ClassRegistration.h and never change
// afterwards, except for the lazily created array class and type object of a class.

#include "Host/ScriptRuntime/Object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ScriptRuntime
{
class Class;
class Module;
namespace Detail
{
class InstancePool;
}
class Method;
struct Type;

using ClassGetter = const Class& (*)();
using TypeGetter = const Type& (*)();
// Builds one instance of a custom attribute declared with constructor arguments.
using AttributeFactory = Ref<Object> (*)();

// Element type codes as the engine reads them.
enum class TypeKind : uint8_t
{
    Void = 1,
    Boolean = 2,
    Char = 3,
    SByte = 4,
    Byte = 5,
    Int16 = 6,
    UInt16 = 7,
    Int32 = 8,
    UInt32 = 9,
    Int64 = 10,
    UInt64 = 11,
    Single = 12,
    Double = 13,
    String = 14,
    ValueType = 17,
    Class = 18,
    GenericParam = 19,
    GenericInstance = 21,
    IntPtr = 24,
    UIntPtr = 25,
    Object = 28,
    SZArray = 29,
    GenericMethodParam = 30,
};

namespace ClassAttr
{
enum : uint32_t
{
    Public = 0x1,
    Interface = 0x20,
    Abstract = 0x80,
    Sealed = 0x100,
    Serializable = 0x2000,
};
} // namespace ClassAttr

namespace FieldAttr
{
enum : uint32_t
{
    Private = 0x1,
    Public = 0x6,
    AccessMask = 0xF,
    Static = 0x10,
    InitOnly = 0x20,
    NotSerialized = 0x80,
};
} // namespace FieldAttr

namespace MethodAttr
{
enum : uint32_t
{
    Private = 0x1,
    Public = 0x6,
    Static = 0x10,
    Virtual = 0x40,
    Abstract = 0x400,
};
} // namespace MethodAttr

// Method search options.
namespace SearchOptions
{
enum : int
{
    InstanceOnly = 1,
    StaticOnly = 2,
    NoParametersOnly = 4,
    DeclaredOnly = 8,
};
} // namespace SearchOptions

struct Type
{
    TypeKind kind;
    bool byRef;
    const Class* klass; // the class the type refers to (array class for arrays)

    const Class& GetClass() const { return *klass; }
    // Element class of an array type, else the class itself.
    const Class& GetElementClass() const;
};

struct Field
{
    std::string name;
    const Class* parent = nullptr;
    uint32_t attributes = 0;
    size_t offset = 0;             // from the object start, header included (boxed layout for value types)
    void* staticAddress = nullptr; // static fields only
    TypeGetter type = nullptr;
    std::vector<ClassGetter> customAttributes;
    // Names the field was stored under before (a former-name attribute each);
    // stored data under one of them still loads into the field.
    std::vector<std::string> formerNames;

    const std::string& GetName() const { return name; }
    const Class& GetParent() const { return *parent; }
    const Type& GetType() const { return type(); }
    uint32_t GetFlags() const { return attributes; }
    size_t GetOffset() const { return offset; }
    bool IsStatic() const { return (attributes & FieldAttr::Static) != 0; }
    bool IsPublic() const { return (attributes & FieldAttr::AccessMask) == FieldAttr::Public; }
    bool HasAttribute(const Class& attributeClass) const;
};

class Method
{
public:
    // Calls the bound C++ function. Arguments: value types by address, references as
    // the object pointer, by-reference parameters as the address of a Ref slot.
    using Invoker = Ref<Object> (*)(const Method& method, Object* self, void* const* args);
    // The same call with the result stored unboxed at `result`: a value in the C++
    // return type's storage, a reference as a Ref<Object>; nothing for void. A
    // static method's invoker never reads self.
    using DirectInvoker = void (*)(const Method& method, Object* self, void* const* args, void* result);
    // The call of an instance method without parameters, its result dropped:
    // no argument vector or result slot to set up (the update passes' calls).
    using PlainInvoker = void (*)(const Method& method, Object* self);
    // The call of an instance method with one parameter returning void, its
    // argument the vector's one entry: no method, vector or result slot to
    // pass (a message's call).
    using ArgumentInvoker = void (*)(Object* self, void* argument);
    // The bound function itself, as a member function of Object, when it is
    // a member function without parameters, not const, of a class derived from
    // Object, returning void or exactly Ref<Object>: a resolved call makes it
    // with no invoker in between, one call where a C++ virtual takes two.
    using VoidMember = void (Object::*)();
    using ReferenceMember = Ref<Object> (Object::*)();

    const std::string& GetName() const { return m_Name; }
    const Class& GetDeclaringClass() const { return *m_Parent; }
    uint32_t GetFlags() const { return m_Attributes; }
    bool IsStatic() const { return (m_Attributes & MethodAttr::Static) != 0; }
    bool IsInstance() const { return !IsStatic(); }
    bool IsVirtual() const { return (m_Attributes & MethodAttr::Virtual) != 0; }
    bool IsAbstract() const { return (m_Attributes & MethodAttr::Abstract) != 0; }
    bool IsGenericDefinition() const { return m_GenericDefinition; }
    size_t GetParamCount() const { return m_Params.size(); }
    const Type* GetParamType(size_t index) const { return index < m_Params.size() ? &m_Params[index]() : nullptr; }
    const Type& GetReturnType() const { return m_Return(); }
    bool HasAttribute(const Class& attributeClass) const;
    Invoker GetInvoker() const { return m_Invoker; }
    DirectInvoker GetDirectInvoker() const { return m_DirectInvoker; }
    // Null unless the method is a bound instance method without parameters.
    PlainInvoker GetPlainInvoker() const { return m_PlainInvoker; }
    // Null unless the method is such a bound one whose function is fixed at
    // compile time (the invoker then needs no method record to find it).
    ArgumentInvoker GetArgumentInvoker() const { return m_ArgumentInvoker; }
    const void* GetTarget() const { return m_Target; }
    // A bound method whose C++ function returns void (its invokers' result
    // is null or untouched).
    bool ReturnsVoid() const { return m_ReturnsVoid; }
    // Null unless the method is such a member function returning void, or
    // Ref<Object>, respectively.
    VoidMember GetVoidMember() const { return m_VoidMember; }
    ReferenceMember GetReferenceMember() const { return m_ReferenceMember; }

private:
    template <class T>
    friend class ClassBuilder;
    friend class Class;
    friend struct ClassFactory;
    std::string m_Name;
    const Class* m_Parent = nullptr;
    uint32_t m_Attributes = 0;
    bool m_GenericDefinition = false;
    bool m_ReturnsVoid = false;
    std::vector<TypeGetter> m_Params;
    TypeGetter m_Return = nullptr;
    Invoker m_Invoker = nullptr;
    DirectInvoker m_DirectInvoker = nullptr;
    PlainInvoker m_PlainInvoker = nullptr;
    ArgumentInvoker m_ArgumentInvoker = nullptr;
    VoidMember m_VoidMember = nullptr;
    ReferenceMember m_ReferenceMember = nullptr;
    std::vector<ClassGetter> m_CustomAttributes;
    alignas(16) unsigned char m_Target[16] = {}; // the bound C++ function or member function pointer
};

class Module
{
public:
    const std::string& GetName() const { return m_Name; }
    // Name without a trailing ".dll".
    std::string GetNameWithoutExtension() const;
    // Class with exactly this namespace and name, or null. Generic instances and array
    // classes are not found by name; their definitions are.
    const Class* FindClass(std::string_view nameSpace, std::string_view name) const;
    // Classes in registration order.
    std::vector<const Class*> GetClasses() const;

private:
    friend class Registry;
    // A class's namespace and name, viewing the class record's own strings
    // (records live for the process and keep their names).
    struct NameKey
    {
        std::string_view nameSpace;
        std::string_view name;
        bool operator==(const NameKey&) const = default;
    };
    struct NameKeyHash
    {
        size_t operator()(const NameKey& key) const noexcept
        {
            const size_t a = std::hash<std::string_view>()(key.nameSpace);
            return a ^ (std::hash<std::string_view>()(key.name) + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
        }
    };
    std::string m_Name;
    mutable std::mutex m_Mutex;
    std::vector<const Class*> m_Classes;
    // The first class registered under each name: engine code looks classes
    // up by name thousands of times a level.
    std::unordered_map<NameKey, const Class*, NameKeyHash> m_ByName;
};

class Class
{
public:
    const std::string& GetName() const { return m_Name; }
    const std::string& GetNamespace() const { return m_Namespace; }
    std::string GetFullName() const; // "Namespace.Name"
    const Module& GetModule() const { return *m_Module; }
    const Class* GetParent() const { return m_Parent; }
    uint32_t GetFlags() const { return m_Flags; }
    const std::vector<const Class*>& GetInterfaces() const { return m_Interfaces; }

    bool IsInterface() const { return (m_Flags & ClassAttr::Interface) != 0; }
    bool IsAbstract() const { return (m_Flags & ClassAttr::Abstract) != 0; }
    bool IsValueType() const { return m_ValueType; }
    bool IsEnum() const { return m_EnumBase != nullptr; }
    bool IsArray() const { return m_Type.kind == TypeKind::SZArray; }
    bool IsGenericDefinition() const { return m_GenericDefinition; }
    bool IsGenericInstance() const { return m_GenericDefinitionClass != nullptr; }
    const Class* GetGenericDefinition() const { return m_GenericDefinitionClass; }
    const Class* GetGenericArgument() const { return m_GenericArgument; }
    bool IsGenericList() const; // "List`1" of the core library, definition or instance

    const Type& GetType() const { return m_Type; }
    const Type& GetByRefType() const { return m_ByRefType; }
    const Type* GetEnumBaseType() const { return m_EnumBase ? &m_EnumBase->GetType() : nullptr; }
    const Class* GetElementClass() const { return m_ElementClass; } // arrays only

    // True when this class is, derives from or implements the other.
    bool IsSubclassOf(const Class& other) const
    {
        // Casts ask this of finished classes all the time: one look into the chain.
        if (other.m_PlainTarget && m_Chain != nullptr)
            return other.m_Depth <= m_Depth && m_Chain[other.m_Depth] == &other;
        return IsSubclassOfByWalk(other);
    }
    bool HasAttribute(const Class& attributeClass) const;
    // New instances of the class's own custom attributes (not its bases') that
    // are or derive from attributeClass, in declaration order. One declared
    // with constructor arguments comes from its factory; any other has zeroed
    // fields.
    std::vector<Ref<Object>> GetCustomAttributes(const Class& attributeClass) const;

    // Size of an instance, header included (boxed size for value types; arrays and
    // strings: the fixed part only).
    size_t GetInstanceSize() const { return m_InstanceSize; }
    // Bytes per element in an array of this class: 1, 2, 4, 8 for primitives, the value
    // size for value types, a pointer for references.
    size_t GetArrayElementSize() const;
    // The one-dimensional array class of this element class (created on first use).
    const Class& GetArrayClass() const;
    // The reflection type object (created on first use, lives as long as the runtime).
    Ref<Object> GetTypeObject() const;
    static const Class* FromTypeObject(const Object* typeObject);

    // Own fields in declaration order (statics included).
    const std::vector<Field>& GetFields() const { return m_Fields; }
    // Own field of that name, then the bases' fields.
    const Field* GetField(std::string_view name) const;
    // Own methods in declaration order.
    const std::vector<Method>& GetMethods() const { return m_Methods; }
    // First method of that name (exact bytes), parameter count (-1 any) and options,
    // in this class and then its bases unless DeclaredOnly is given.
    const Method* FindMethod(std::string_view name, int paramCount = -1, int options = 0) const;
    // The implementation of a virtual, abstract or interface method for instances of
    // this class; the method itself when it is neither and this class has it; else null.
    const Method* FindOverride(const Method& method) const;

    bool HasScriptConstructor() const;
    // The constructor a default construction runs for this class itself:
    // FindMethod(".ctor", 0, DeclaredOnly | InstanceOnly), looked up once (the
    // methods are fixed once the class is registered). Null without one.
    const Method* GetDeclaredDefaultConstructor() const;
    bool IsInstantiable() const { return m_Construct != nullptr && !IsAbstract() && !IsInterface(); }

    // Runtime internals (layout and construction), filled by the registration.
    struct Layout
    {
        std::vector<uint32_t> referenceOffsets; // reference slots from the object start
        bool tracked = false;                   // instances carry reference slots
        size_t valueSize = 0;                   // value types: size of the unboxed value
        size_t valueAlign = 0;
        size_t boxSize = 0;                                         // value types: bytes allocated for a box
        void (*construct)(void* memory) = nullptr;                  // zeroed memory in, live object out
        void (*boxCopy)(void* memory, const void* value) = nullptr; // value types: build a box
    };
    const Layout& GetLayout() const { return m_Layout; }
    // The pool new instances come from, once the class has made enough of them
    // to be worth one; null before, and for instances too large to pool.
    Detail::InstancePool* GetInstancePool() const;

private:
    template <class T>
    friend class ClassBuilder;
    friend class Registry;
    friend struct ClassFactory;

    bool IsSubclassOfByWalk(const Class& other) const;

    std::string m_Name;
    std::string m_Namespace;
    const Module* m_Module = nullptr;
    const Class* m_Parent = nullptr;
    uint32_t m_Flags = 0;
    bool m_ValueType = false;
    bool m_GenericDefinition = false;
    const Class* m_GenericDefinitionClass = nullptr;
    const Class* m_GenericArgument = nullptr;
    const Class* m_EnumBase = nullptr;
    const Class* m_ElementClass = nullptr;
    size_t m_ElementSize = 0;
    std::vector<const Class*> m_Interfaces;
    // The base chain from the root to this class itself, fixed when the class
    // is finished (parents never change after that): a class derives from a
    // finished one exactly when that one sits at its own depth in this chain.
    // Null until finished, and when the parent was not finished first.
    std::vector<const Class*> m_Ancestors;
    const Class* const* m_Chain = nullptr;
    uint32_t m_Depth = 0;
    // Has a chain and is neither an interface nor an array (whose answers
    // take interfaces and element classes in).
    bool m_PlainTarget = false;
    std::vector<ClassGetter> m_InterfaceGetters;
    std::vector<ClassGetter> m_CustomAttributes;
    std::vector<AttributeFactory> m_AttributeFactories; // parallel to m_CustomAttributes; null without arguments
    std::vector<Field> m_Fields;
    std::vector<Method> m_Methods;
    const Method* m_ScriptConstructor = nullptr;
    Type m_Type{TypeKind::Class, false, nullptr};
    Type m_ByRefType{TypeKind::Class, true, nullptr};
    size_t m_InstanceSize = 0;
    Layout m_Layout;
    void (*m_Construct)(void*) = nullptr;
    mutable std::atomic<const Class*> m_ArrayClass{nullptr};
    mutable std::atomic<Object*> m_TypeObject{nullptr};
    mutable std::atomic<Detail::InstancePool*> m_InstancePool{
        nullptr};                                     // never freed: its objects may outlive everything
    mutable std::atomic<uint32_t> m_InstancesMade{0}; // counted only until the pool exists
    mutable std::atomic<const Method*> m_DeclaredDefaultConstructor{nullptr};
    mutable std::atomic<bool> m_DeclaredDefaultConstructorFound{false}; // the line above is the answer
    bool m_Resolved = false;
};

// Module registry and lookups.
class Registry
{
public:
    // The module of that name ("mscorlib.dll" and "mscorlib" both match), or null.
    static const Module* FindModule(std::string_view name);
    static const Module& CoreLibrary();
    // Searches the modules in the given order; first hit wins.
    static const Class* FindClass(std::span<const Module* const> order, std::string_view nameSpace,
                                  std::string_view name);
    // Searches the core library, then every other module in registration order.
    static const Class* FindClass(std::string_view nameSpace, std::string_view name);
    static std::vector<const Module*> GetModules();
    // Every class, generic instances and array classes included (static-field walks).
    static std::vector<const Class*> GetAllClasses();

    // Registration internals.
    static Module& GetOrCreateModule(std::string_view name);
    static void AddClass(Class& klass, bool byName);
};

} // namespace ScriptRuntime
