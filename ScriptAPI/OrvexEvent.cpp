/*
 * Registers the event base class with the script runtime and implements how an event keeps, binds
 * and runs its calls. Two sources feed one call list: runtime listeners enter through AddCall, and
 * the stored persistent calls are bound into it by RebuildPersistentCallsIfNeeded while
 * m_CallsDirty is set. Invoke does that rebuild first, then runs the list. FindMethod turns a
 * persistent call's mode into argument classes, and GetValidMethodInfo searches the target's class
 * chain for a method that takes them.
 */
#include "ScriptAPI/OrvexEvent.h"

namespace SR = ScriptRuntime;
using OrvexEngine::Events::OrvexEventBase;

ORVEX_SCRIPT_CLASS(OrvexEventBase, "OrvexEngine.dll", "OrvexEngine.Events", "OrvexEventBase")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract | SR::ClassAttr::Serializable);
    c.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    c.Field("m_Calls", &OrvexEventBase::m_Calls, SR::FieldAttr::Private);
    // Carries SerializeField like m_TypeName, while m_Calls and m_CallsDirty do not: those two are
    // runtime state, derived again from the stored calls. The former name keeps data stored under
    // it readable.
    c.Field("m_PersistentCalls", &OrvexEventBase::m_PersistentCalls, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass})
        .FormerlySerializedAs("m_PersistentListeners");
    c.Field("m_TypeName", &OrvexEventBase::m_TypeName, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_CallsDirty", &OrvexEventBase::m_CallsDirty, SR::FieldAttr::Private);
    c.Constructor(&OrvexEventBase::ScriptConstructor);
    c.Method<&OrvexEventBase::ToString>("ToString", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&OrvexEventBase::OnBeforeSerialize>("OnBeforeSerialize", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&OrvexEventBase::OnAfterDeserialize>("OnAfterDeserialize",
                                                  SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&OrvexEventBase::AddCall>("AddCall");
    c.Method<&OrvexEventBase::Invoke>("Invoke", SR::MethodAttr::Private);
    c.Method<&OrvexEventBase::RebuildPersistentCallsIfNeeded>("RebuildPersistentCallsIfNeeded");
    c.Method<&OrvexEventBase::DirtyPersistentCalls>("DirtyPersistentCalls");
}

namespace OrvexEngine
{
namespace Events
{
namespace
{
// Bool through double, and the pointer-sized integers.
bool IsPrimitive(const SR::Class& klass)
{
    // The range test needs every kind between Boolean and Double in the enum to be a primitive, so
    // a new enumerator placed between them would count as one.
    const SR::TypeKind kind = klass.GetType().kind;
    return (kind >= SR::TypeKind::Boolean && kind <= SR::TypeKind::Double) || kind == SR::TypeKind::IntPtr ||
           kind == SR::TypeKind::UIntPtr;
}

// Whether a parameter of class parameter takes a value of class wanted.
bool Accepts(const SR::Class& parameter, const SR::Class& wanted)
{
    // An Object parameter accepts every class here, value classes such as int32_t included;
    // GetValidMethodInfo later turns that pairing down for primitives.
    return &parameter == &wanted || &parameter == &SR::Object::StaticClass() || wanted.IsSubclassOf(parameter);
}

// The method of that name declared by klass itself that takes the wanted
// classes: an exact match first, else one whose parameters accept them.
const SR::Method* LookUpDeclared(const SR::Class& klass, const std::string& name,
                                 std::span<const SR::Class* const> wanted)
{
    // Holds the first method that merely accepts the classes while the scan goes on, since an
    // exact overload declared later must still win.
    const SR::Method* accepting = nullptr;
    for (const SR::Method& method : klass.GetMethods())
    {
        if (method.GetName() != name || !method.IsInstance() || method.IsAbstract() ||
            method.GetParamCount() != wanted.size())
            continue;
        // With no wanted classes the loop below is skipped and exact stays true, so the first
        // parameterless method of that name is returned.
        bool exact = true, accepts = true;
        for (size_t i = 0; i < wanted.size(); i++)
        {
            const SR::Type& type = *method.GetParamType(i);
            // A by-ref parameter rules the method out, even when its class matches.
            if (type.byRef)
            {
                exact = accepts = false;
                break;
            }
            exact = exact && &type.GetClass() == wanted[i];
            accepts = accepts && Accepts(type.GetClass(), *wanted[i]);
        }
        if (exact)
            return &method;
        if (accepts && accepting == nullptr)
            accepting = &method;
    }
    return accepting;
}
} // namespace

void OrvexEventBase::ScriptConstructor()
{
    m_Calls = InvokableCallList::New();
    m_PersistentCalls = PersistentCallGroup::New();
    m_TypeName = SR::String::FromUtf8(AssemblyQualifiedName(GetClass()));
    m_CallsDirty = true;
}

SR::Ref<SR::String> OrvexEventBase::ToString() const
{
    const std::string className = GetClass().GetFullName();
    // The default text of an object is its full class name, so the name appears twice.
    return SR::String::FromUtf8(className + " " + className);
}

void OrvexEventBase::OnAfterDeserialize()
{
    // The bound calls came from the data before loading, so they are dropped here and bound again
    // on the next Invoke.
    DirtyPersistentCalls();
    m_TypeName = SR::String::FromUtf8(AssemblyQualifiedName(GetClass()));
}

InvokableCallList& OrvexEventBase::Calls()
{
    // An event made without its script constructor still works.
    if (!m_Calls)
        m_Calls = InvokableCallList::New();
    return *m_Calls;
}

void OrvexEventBase::AddCall(SR::Ref<BaseInvokableCall> call)
{
    Calls().AddListener(std::move(call));
}

void OrvexEventBase::RemoveListener(const SR::Object* targetObj, const SR::Method* method)
{
    Calls().RemoveListener(targetObj, method);
}

void OrvexEventBase::Invoke(const ObjectArray& parameters)
{
    // Must come before the list runs, or persistent calls changed since the last binding would be
    // missed.
    RebuildPersistentCallsIfNeeded();
    // A local reference: a listener may replace the list while it runs.
    SR::Ref<InvokableCallList> calls(&Calls());
    calls->Invoke(parameters);
}

const SR::Method* OrvexEventBase::FindMethod(const PersistentCall& call)
{
    // The class of the stored object argument matters only in Object mode; the other modes ignore
    // it.
    const SR::Class& argumentType = PersistentCall::ObjectArgumentClass(call.m_Arguments.Get());
    return FindMethod(call.m_MethodName, SR::Ref<SR::Object>(call.m_Target.Get()), call.m_Mode, &argumentType);
}

const SR::Method* OrvexEventBase::FindMethod(const SR::Ref<SR::String>& name, const SR::Ref<SR::Object>& listener,
                                             PersistentListenerMode mode, const SR::Class* argumentType)
{
    const SR::Class* one = nullptr;
    switch (mode)
    {
    case PersistentListenerMode::EventDefined:
        // The derived event supplies its own argument classes here, so an event of one float looks
        // for a method taking one float.
        return FindMethod_Impl(name, listener);
    case PersistentListenerMode::Void:
        return GetValidMethodInfo(listener, name, {});
    case PersistentListenerMode::Object:
        // Without a known argument class the search falls back to the engine's Object as the
        // parameter class.
        one = argumentType != nullptr ? argumentType : &OrvexEngine::Object::StaticClass();
        break;
    case PersistentListenerMode::Int:
        one = &SR::ClassOf<int32_t>();
        break;
    case PersistentListenerMode::Float:
        one = &SR::ClassOf<float>();
        break;
    case PersistentListenerMode::String:
        one = &SR::String::StaticClass();
        break;
    case PersistentListenerMode::Bool:
        one = &SR::ClassOf<bool>();
        break;
    default:
        // A mode outside the known values finds no method.
        return nullptr;
    }
    const SR::Class* const types[] = {one};
    return GetValidMethodInfo(listener, name, types);
}

const SR::Method* OrvexEventBase::GetValidMethodInfo(const SR::Ref<SR::Object>& obj,
                                                     const SR::Ref<SR::String>& functionName,
                                                     std::span<const SR::Class* const> argumentTypes)
{
    if (!obj || !functionName)
        return nullptr;
    const std::string name = SR::ToUtf8(functionName);
    const SR::Class& root = SR::Object::StaticClass();
    // Walks from the object's own class towards its bases, so the most derived match wins.
    // Stopping before the root means that a method declared only by System.Object is not found.
    for (const SR::Class* klass = &obj->GetClass(); klass != nullptr && klass != &root; klass = klass->GetParent())
    {
        const SR::Method* method = LookUpDeclared(*klass, name, argumentTypes);
        if (method == nullptr)
            continue;
        bool agrees = true;
        // Both sides must be primitive or neither. A wanted int32_t against an Object parameter
        // passes Accepts but fails here, and the search goes on with the parent class.
        for (size_t i = 0; i < argumentTypes.size() && agrees; i++)
            agrees = IsPrimitive(method->GetParamType(i)->GetClass()) == IsPrimitive(*argumentTypes[i]);
        if (agrees)
            return method;
    }
    return nullptr;
}

void OrvexEventBase::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    if (m_PersistentCalls)
        m_PersistentCalls->Initialize(Calls(), *this);
    // Cleared only after Initialize returns, so later invokes reuse the bound calls until
    // something marks the event dirty.
    m_CallsDirty = false;
}

void OrvexEventBase::DirtyPersistentCalls()
{
    // Only the bound persistent calls go; without this the next rebuild would start from a list
    // that still holds the old ones.
    Calls().ClearPersistent();
    m_CallsDirty = true;
}
} // namespace Events
} // namespace OrvexEngine
