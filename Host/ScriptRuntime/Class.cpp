/*
 * Holds the reflection records and answers lookups, casts and override searches on them. A class
 * starts in NewRecord, is filled in by its registration, and passes through Finish, which
 * completes its parent, chain and types before AddClass lists it. Array classes and type objects
 * are made on demand and published through atomics, so later reads need no lock. Locks nest in one
 * order: LazyMutex, then the registry's mutex, then a module's.
 */
#include "Host/ScriptRuntime/Class.h"

#include "Host/ScriptRuntime/ClassRegistration.h"
#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"

#include <memory>
#include <mutex>

namespace ScriptRuntime
{
namespace
{
// Modules are held by pointer so that their addresses survive growth of the vector; classes and
// callers keep plain pointers to them.
struct RegistryState
{
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<Module>> modules;
    std::vector<const Class*> allClasses;
};

RegistryState& State()
{
    static RegistryState* state = new RegistryState(); // lives for the process
    return *state;
}

// The result views the caller's string and lives no longer than it. "mscorlib.dll" gives
// "mscorlib"; a name that is just ".dll" stays whole, and the match is case-sensitive.
std::string_view StripExtension(std::string_view name)
{
    if (name.size() > 4 && name.substr(name.size() - 4) == ".dll")
        name.remove_suffix(4);
    return name;
}

// One lock shared by all classes for creating array classes and type objects. It is not recursive,
// so code running under it must not enter GetArrayClass or GetTypeObject on their creating path.
std::mutex& LazyMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

const Class& Type::GetElementClass() const
{
    if (kind == TypeKind::SZArray && klass->GetElementClass())
        return *klass->GetElementClass();
    return *klass;
}

bool Field::HasAttribute(const Class& attributeClass) const
{
    for (ClassGetter getter : customAttributes)
        if (getter().IsSubclassOf(attributeClass))
            return true;
    return false;
}

bool Method::HasAttribute(const Class& attributeClass) const
{
    for (ClassGetter getter : m_CustomAttributes)
        if (getter().IsSubclassOf(attributeClass))
            return true;
    return false;
}

std::string Module::GetNameWithoutExtension() const
{
    return std::string(StripExtension(m_Name));
}

const Class* Module::FindClass(std::string_view nameSpace, std::string_view name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_ByName.find(NameKey{nameSpace, name});
    return it != m_ByName.end() ? it->second : nullptr;
}

std::vector<const Class*> Module::GetClasses() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Classes;
}

std::string Class::GetFullName() const
{
    return m_Namespace.empty() ? m_Name : m_Namespace + "." + m_Name;
}

bool Class::IsGenericList() const
{
    return m_Name == "List`1" && m_Module == &Registry::CoreLibrary();
}

// The slow path of IsSubclassOf, for targets that are interfaces or arrays and for classes without
// a chain.
bool Class::IsSubclassOfByWalk(const Class& other) const
{
    if (this == &other)
        return true;
    if (IsArray() && other.IsArray())
    {
        // Arrays of references are covariant in their element class.
        const Class* mine = m_ElementClass;
        const Class* theirs = other.m_ElementClass;
        // String[] passes as Object[], but Int32[] doesn't, as its elements are stored inline and
        // not as pointers. Equal value-type arrays were already accepted above, because an element
        // class has a single array class.
        return !mine->IsValueType() && !theirs->IsValueType() && mine->IsSubclassOf(*theirs);
    }
    if (!other.IsInterface())
    {
        // A plain walk up the base chain.
        for (const Class* klass = m_Parent; klass; klass = klass->m_Parent)
            if (klass == &other)
                return true;
        return false;
    }
    // Interfaces are listed on the class that declares them, so the bases' lists have to be
    // searched too. The recursive call also finds an interface that another interface extends.
    for (const Class* klass = this; klass; klass = klass->m_Parent)
    {
        if (klass == &other)
            return true;
        if (other.IsInterface())
            for (const Class* implemented : klass->m_Interfaces)
                if (implemented->IsSubclassOf(other))
                    return true;
    }
    return false;
}

bool Class::HasAttribute(const Class& attributeClass) const
{
    for (ClassGetter getter : m_CustomAttributes)
        if (getter().IsSubclassOf(attributeClass))
            return true;
    return false;
}

std::vector<Ref<Object>> Class::GetCustomAttributes(const Class& attributeClass) const
{
    std::vector<Ref<Object>> attributes;
    for (size_t i = 0; i < m_CustomAttributes.size(); i++)
    {
        const Class& klass = m_CustomAttributes[i]();
        if (!klass.IsSubclassOf(attributeClass))
            continue;
        Ref<Object> attribute = m_AttributeFactories[i] != nullptr ? m_AttributeFactories[i]() : New(klass);
        // A factory or New may yield null; such an attribute is left out, so positions in the
        // result don't map to m_CustomAttributes.
        if (attribute)
            attributes.push_back(std::move(attribute));
    }
    return attributes;
}

size_t Class::GetArrayElementSize() const
{
    return m_ValueType ? m_Layout.valueSize : sizeof(void*);
}

const Class& Class::GetArrayClass() const
{
    if (const Class* arrayClass = m_ArrayClass.load(std::memory_order_acquire))
        return *arrayClass;
    // Fetched before the lock, so whatever work this call does runs without LazyMutex held.
    const Class& arrayBase = Array::StaticClass();
    std::lock_guard<std::mutex> lock(LazyMutex());
    // Another thread may have made the class between the first check and the lock; without this
    // second look there could be two records for one array class, and comparisons by address would
    // fail.
    if (const Class* arrayClass = m_ArrayClass.load(std::memory_order_acquire))
        return *arrayClass;
    Class& record = Detail::NewClassRecord(m_Module->GetName(), m_Namespace, m_Name + "[]");
    record.m_Parent = &arrayBase;
    record.m_Flags = ClassAttr::Public | ClassAttr::Sealed | ClassAttr::Serializable;
    // Must be set before FinishClass, which copies the kind into the by-reference type and uses
    // IsArray to decide m_PlainTarget.
    record.m_Type.kind = TypeKind::SZArray;
    record.m_ElementClass = this;
    record.m_ElementSize = GetArrayElementSize();
    record.m_InstanceSize = sizeof(Array);
    Detail::FinishClass(record, false);
    // Has to follow FinishClass, which derives tracked from the record's own reference offsets,
    // and an array record has none. Int32[] ends up untracked; arrays of references, or of structs
    // that hold references, end up tracked.
    record.m_Layout.tracked = !m_ValueType || !m_Layout.referenceOffsets.empty();
    // The release store comes last, so a thread that reads the pointer with acquire sees the
    // completed record.
    m_ArrayClass.store(&record, std::memory_order_release);
    return record;
}

Ref<Object> Class::GetTypeObject() const
{
    if (Object* existing = m_TypeObject.load(std::memory_order_acquire))
        return Ref<Object>(existing);
    // Created outside the lock. If two threads get here together, the loser returns the stored
    // object and its own is let go with the Ref.
    Ref<TypeObject> created = New<TypeObject>();
    created->m_Class = this;
    std::lock_guard<std::mutex> lock(LazyMutex());
    if (Object* existing = m_TypeObject.load(std::memory_order_acquire))
        return Ref<Object>(existing);
    // The class record keeps this reference for the life of the process.
    m_TypeObject.store(Ref<TypeObject>(created).Detach(), std::memory_order_release);
    return created;
}

const Class* Class::FromTypeObject(const Object* typeObject)
{
    // Requires exactly the TypeObject class, which makes the cast below valid.
    if (!typeObject || &typeObject->GetClass() != &TypeObject::StaticClass())
        return nullptr;
    return static_cast<const TypeObject*>(typeObject)->m_Class;
}

const Field* Class::GetField(std::string_view name) const
{
    for (const Class* klass = this; klass; klass = klass->m_Parent)
        for (const Field& field : klass->m_Fields)
            if (field.name == name)
                return &field;
    return nullptr;
}

namespace
{
// InstanceOnly and StaticOnly together reject every method.
bool PassesSearchOptions(const Method& method, int options)
{
    if ((options & (SearchOptions::InstanceOnly | SearchOptions::StaticOnly | SearchOptions::NoParametersOnly)) == 0)
        return true;
    if ((options & SearchOptions::StaticOnly) && method.IsInstance())
        return false;
    if ((options & SearchOptions::InstanceOnly) && method.IsStatic())
        return false;
    if ((options & SearchOptions::NoParametersOnly) && method.GetParamCount() > 0)
        return false;
    return true;
}
} // namespace

const Method* Class::FindMethod(std::string_view name, int paramCount, int options) const
{
    for (const Class* klass = this; klass; klass = klass->m_Parent)
    {
        for (const Method& method : klass->m_Methods)
        {
            // Generic definitions are passed over even when name and count match. A method that
            // fails any test doesn't end the search, so a later overload can still be found.
            if (method.m_Name != name || method.m_GenericDefinition)
                continue;
            if (paramCount >= 0 && method.GetParamCount() != static_cast<size_t>(paramCount))
                continue;
            if (PassesSearchOptions(method, options))
                return &method;
        }
        if (options & SearchOptions::DeclaredOnly)
            break;
    }
    return nullptr;
}

namespace
{
// Classes compare by record address. Return types are ignored, and a parameter passed by reference
// differs from the same class passed by value.
bool SameSignature(const Method& a, const Method& b)
{
    if (a.GetName() != b.GetName() || a.GetParamCount() != b.GetParamCount())
        return false;
    for (size_t i = 0; i < a.GetParamCount(); ++i)
    {
        const Type* x = a.GetParamType(i);
        const Type* y = b.GetParamType(i);
        if (x->klass != y->klass || x->byRef != y->byRef)
            return false;
    }
    return true;
}
} // namespace

const Method* Class::FindOverride(const Method& method) const
{
    const Class& declaring = method.GetDeclaringClass();
    if (!IsSubclassOf(declaring))
        return nullptr;
    // A non-virtual method of a class has no overrides, so it is its own answer. Interface methods
    // go on to the search whatever their flags.
    if (!method.IsVirtual() && !method.IsAbstract() && !declaring.IsInterface())
        return &method;
    // Starts at the most derived class, so the nearest implementation wins. Matching is by
    // signature and not by slot: any concrete instance method with the same name and parameters
    // counts, whether or not it is marked virtual.
    for (const Class* klass = this; klass; klass = klass->m_Parent)
        for (const Method& candidate : klass->m_Methods)
            if (!candidate.IsAbstract() && candidate.IsInstance() && SameSignature(candidate, method))
                return &candidate;
    return nullptr;
}

const Method* Class::GetDeclaredDefaultConstructor() const
{
    // A separate flag is needed because null is a valid answer, meaning that the class declares no
    // such constructor.
    if (m_DeclaredDefaultConstructorFound.load(std::memory_order_acquire))
        return m_DeclaredDefaultConstructor.load(std::memory_order_relaxed);
    // Threads that race here find the same method and store the same answer.
    const Method* found = FindMethod(".ctor", 0, SearchOptions::DeclaredOnly | SearchOptions::InstanceOnly);
    m_DeclaredDefaultConstructor.store(found, std::memory_order_relaxed);
    // Stored after the pointer with release, so a reader that sees true also sees the pointer.
    m_DeclaredDefaultConstructorFound.store(true, std::memory_order_release);
    return found;
}

bool Class::HasScriptConstructor() const
{
    for (const Class* klass = this; klass; klass = klass->m_Parent)
        if (klass->m_ScriptConstructor)
            return true;
    return false;
}

// Registration internals.
struct ClassFactory
{
    static Class& NewRecord(std::string_view module, std::string_view nameSpace, std::string_view name)
    {
        Class* klass = new Class(); // class records live for the process
        klass->m_Name = std::string(name);
        klass->m_Namespace = std::string(nameSpace);
        klass->m_Module = &Registry::GetOrCreateModule(module);
        klass->m_Flags = ClassAttr::Public;
        return *klass;
    }

    static void Finish(Class& klass, bool byName)
    {
        for (ClassGetter getter : klass.m_InterfaceGetters)
            klass.m_Interfaces.push_back(&getter());
        // Must precede the chain below, which is built from the parent. Value types registered
        // without a parent get Enum or ValueType.
        if (klass.m_ValueType && !klass.m_Parent)
            klass.m_Parent = klass.m_EnumBase ? &Enum::StaticClass() : &ValueType::StaticClass();
        klass.m_Type.klass = &klass;
        klass.m_ByRefType = Type{klass.m_Type.kind, true, &klass};
        // Keeps a pointer into m_Methods, so no method may be added after this point.
        for (const Method& method : klass.m_Methods)
            if (method.m_Name == ".ctor" && method.GetParamCount() == 0 && method.IsInstance())
                klass.m_ScriptConstructor = &method;
        klass.m_Layout.tracked = !klass.m_Layout.referenceOffsets.empty();
        // The chain extends a copy of the parent's: a root has depth 0, its child depth 1 with the
        // root at index 0. When the parent has no chain yet, this class gets none either and its
        // casts take the walk.
        if (!klass.m_Parent || klass.m_Parent->m_Chain)
        {
            if (klass.m_Parent)
                klass.m_Ancestors = klass.m_Parent->m_Ancestors;
            klass.m_Ancestors.push_back(&klass);
            // Points into the class's own vector, which must not change from here on.
            klass.m_Chain = klass.m_Ancestors.data();
            klass.m_Depth = uint32_t(klass.m_Ancestors.size() - 1);
            klass.m_PlainTarget = !klass.IsInterface() && !klass.IsArray();
        }
        Registry::AddClass(klass, byName);
    }

    // Call it before Finish, which copies the type's kind into m_ByRefType.
    static void MakeGenericInstance(Class& instance, const Class& definition, const Class& argument)
    {
        instance.m_GenericDefinitionClass = &definition;
        instance.m_GenericArgument = &argument;
        instance.m_Type.kind = TypeKind::GenericInstance;
    }
};

namespace Detail
{
Class& NewClassRecord(std::string_view module, std::string_view nameSpace, std::string_view name)
{
    return ClassFactory::NewRecord(module, nameSpace, name);
}
void FinishClass(Class& klass, bool byName)
{
    ClassFactory::Finish(klass, byName);
}
void MakeGenericInstance(Class& instance, const Class& definition, const Class& argument)
{
    ClassFactory::MakeGenericInstance(instance, definition, argument);
}
const Class& ObjectClass()
{
    return Object::StaticClass();
}
} // namespace Detail

// Matches the full name, unlike FindModule, which ignores ".dll": "Game" and "Game.dll" would
// become two modules here, and FindModule would return the older.
Module& Registry::GetOrCreateModule(std::string_view name)
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (auto& module : state.modules)
        if (module->m_Name == name)
            return *module;
    state.modules.push_back(std::make_unique<Module>());
    state.modules.back()->m_Name = std::string(name);
    return *state.modules.back();
}

void Registry::AddClass(Class& klass, bool byName)
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.allClasses.push_back(&klass);
    // Classes added with byName false appear in GetAllClasses but not in their module's list or
    // name lookup.
    if (byName)
    {
        Module& module = const_cast<Module&>(*klass.m_Module);
        std::lock_guard<std::mutex> moduleLock(module.m_Mutex);
        module.m_Classes.push_back(&klass);
        // try_emplace keeps the first class under a name and ignores later ones. The key views the
        // record's own strings, so they must not be changed afterwards.
        module.m_ByName.try_emplace(Module::NameKey{klass.m_Namespace, klass.m_Name}, &klass);
    }
}

const Module* Registry::FindModule(std::string_view name)
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (auto& module : state.modules)
        if (StripExtension(module->m_Name) == StripExtension(name))
            return module.get();
    return nullptr;
}

const Module& Registry::CoreLibrary()
{
    // Creates the module if nothing has registered into it yet, so the reference is valid at any
    // time.
    static const Module& core = GetOrCreateModule(kCoreLibraryName);
    return core;
}

const Class* Registry::FindClass(std::span<const Module* const> order, std::string_view nameSpace,
                                 std::string_view name)
{
    for (const Module* module : order)
        if (module)
            if (const Class* klass = module->FindClass(nameSpace, name))
                return klass;
    return nullptr;
}

const Class* Registry::FindClass(std::string_view nameSpace, std::string_view name)
{
    const Module& core = CoreLibrary();
    if (const Class* klass = core.FindClass(nameSpace, name))
        return klass;
    // Walks a copy of the module list, so the registry's mutex isn't held while each module takes
    // its own.
    for (const Module* module : GetModules())
        if (module != &core)
            if (const Class* klass = module->FindClass(nameSpace, name))
                return klass;
    return nullptr;
}

std::vector<const Module*> Registry::GetModules()
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    std::vector<const Module*> result;
    for (auto& module : state.modules)
        result.push_back(module.get());
    return result;
}

std::vector<const Class*> Registry::GetAllClasses()
{
    RegistryState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.allClasses;
}

} // namespace ScriptRuntime
