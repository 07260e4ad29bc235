/*
 * Registers the stored half of events with the script runtime and turns stored calls into ones
 * that can be invoked. PersistentCallGroup::Initialize walks its list, passes over calls that
 * IsValid refuses and asks GetRuntimeCall for the rest, which looks the method up through the
 * event and picks the call type from the stored mode. Mode Object goes on through GetObjectCall
 * and ObjectArgumentClass to the name parser at the end, which turns a stored class name back into
 * a class. Names that cannot be resolved yield null or a fallback class, and the callers handle
 * both.
 */
#include "ScriptAPI/PersistentCall.h"

#include "ScriptAPI/InvokableCall.h"
#include "ScriptAPI/InvokableCallList.h"
#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine::Events
{
namespace
{
constexpr uint32_t kStored = SR::FieldAttr::Private;
} // namespace

ORVEX_SCRIPT_CLASS(ArgumentCache, "OrvexEngine.dll", "OrvexEngine.Events", "ArgumentCache")
{
    c.Attributes(SR::ClassAttr::Serializable | SR::ClassAttr::Sealed);
    // Braces with auto make a std::initializer_list, whose backing array lives only as long as
    // this local. That is enough for the Field calls below, but the list must not be kept beyond
    // this function.
    const auto stored = {&OrvexEngine::SerializeField::StaticClass};
    // The former name lets data stored under it still load into this member; removing it would
    // lose the value in such data.
    c.Field("m_ObjectArgument", &ArgumentCache::m_ObjectArgument, kStored, stored)
        .FormerlySerializedAs("objectArgument");
    c.Field("m_ObjectArgumentAssemblyTypeName", &ArgumentCache::m_ObjectArgumentAssemblyTypeName, kStored, stored)
        .FormerlySerializedAs("objectArgumentAssemblyTypeName");
    c.Field("m_IntArgument", &ArgumentCache::m_IntArgument, kStored, stored).FormerlySerializedAs("intArgument");
    c.Field("m_FloatArgument", &ArgumentCache::m_FloatArgument, kStored, stored).FormerlySerializedAs("floatArgument");
    c.Field("m_StringArgument", &ArgumentCache::m_StringArgument, kStored, stored)
        .FormerlySerializedAs("stringArgument");
    c.Field("m_BoolArgument", &ArgumentCache::m_BoolArgument, kStored, stored);
    c.Method<&ArgumentCache::get_orvexObjectArgument>("get_orvexObjectArgument");
    c.Method<&ArgumentCache::get_orvexObjectArgumentAssemblyTypeName>("get_orvexObjectArgumentAssemblyTypeName");
    c.Method<&ArgumentCache::get_intArgument>("get_intArgument");
    c.Method<&ArgumentCache::get_floatArgument>("get_floatArgument");
    c.Method<&ArgumentCache::get_stringArgument>("get_stringArgument");
    c.Method<&ArgumentCache::get_boolArgument>("get_boolArgument");
}

ORVEX_SCRIPT_CLASS(PersistentCall, "OrvexEngine.dll", "OrvexEngine.Events", "PersistentCall")
{
    c.Attributes(SR::ClassAttr::Serializable | SR::ClassAttr::Sealed);
    const auto stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Target", &PersistentCall::m_Target, kStored, stored).FormerlySerializedAs("instance");
    c.Field("m_MethodName", &PersistentCall::m_MethodName, kStored, stored).FormerlySerializedAs("methodName");
    c.Field("m_Mode", &PersistentCall::m_Mode, kStored, stored).FormerlySerializedAs("mode");
    c.Field("m_Arguments", &PersistentCall::m_Arguments, kStored, stored).FormerlySerializedAs("arguments");
    // Two former names lead to this one member. Of its values, 0 (Off) is refused by
    // GetRuntimeCall, while 1 and 2 are both bound there without distinction.
    c.Field("m_CallState", &PersistentCall::m_CallState, kStored, stored)
        .FormerlySerializedAs("enabled")
        .FormerlySerializedAs("m_Enabled");
    c.Constructor(&PersistentCall::ScriptConstructor);
    c.Method<&PersistentCall::get_target>("get_target");
    c.Method<&PersistentCall::get_methodName>("get_methodName");
    c.Method<&PersistentCall::get_mode>("get_mode");
    c.Method<&PersistentCall::get_arguments>("get_arguments");
    c.Method<&PersistentCall::IsValid>("IsValid");
}

ORVEX_SCRIPT_CLASS(PersistentCallGroup, "OrvexEngine.dll", "OrvexEngine.Events", "PersistentCallGroup")
{
    c.Attributes(SR::ClassAttr::Serializable | SR::ClassAttr::Sealed);
    c.Field("m_Calls", &PersistentCallGroup::m_Calls, kStored, {&OrvexEngine::SerializeField::StaticClass})
        .FormerlySerializedAs("m_Listeners");
    c.Constructor(&PersistentCallGroup::ScriptConstructor);
}

} // namespace OrvexEngine::Events

namespace OrvexEngine
{
namespace Events
{
namespace
{
bool IsNullOrEmpty(const SR::String* text)
{
    return text == nullptr || SR::ToUtf8(text).empty();
}
} // namespace

SR::Ref<PersistentCall> PersistentCall::New()
{
    // Allocation and defaults are separate steps: a bare SR::New does not stand in for this
    // method, because mode, argument cache and call state are set by ScriptConstructor.
    SR::Ref<PersistentCall> call = SR::New<PersistentCall>();
    call->ScriptConstructor();
    return call;
}

void PersistentCall::ScriptConstructor()
{
    // Target and method name are left alone, so a new call fails IsValid until both have been
    // filled in.
    m_Mode = PersistentListenerMode::EventDefined;
    m_Arguments = SR::New<ArgumentCache>();
    m_CallState = OrvexEventCallState::RuntimeOnly;
}

bool PersistentCall::IsValid() const
{
    // The target goes through op_Implicit and not a plain null comparison, because a reference can
    // outlive the engine object behind it. Whether the method exists is not asked here;
    // GetRuntimeCall finds that out.
    return OrvexEngine::Object::op_Implicit(m_Target) && !IsNullOrEmpty(m_MethodName.Get());
}

const SR::Class& PersistentCall::ObjectArgumentClass(const ArgumentCache* arguments)
{
    // A null cache, an empty name and a name that resolves to nothing all end at the fallback
    // below, so callers get a usable class reference in each case. The UTF-8 text is a temporary
    // that lasts until the lookup returns, which suffices because the result points to a class and
    // not into the text.
    if (arguments != nullptr && !IsNullOrEmpty(arguments->m_ObjectArgumentAssemblyTypeName.Get()))
        if (const SR::Class* found =
                FindClassByAssemblyQualifiedName(SR::ToUtf8(arguments->m_ObjectArgumentAssemblyTypeName)))
            return *found;
    return OrvexEngine::Object::StaticClass();
}

SR::Ref<BaseInvokableCall> PersistentCall::GetRuntimeCall(OrvexEventBase* event) const
{
    if (m_CallState == OrvexEventCallState::Off || event == nullptr)
        return nullptr;
    const SR::Method* method = event->FindMethod(*this);
    if (method == nullptr)
        return nullptr;
    // Data read from a file may lack the arguments; they read as empty.
    const SR::Ref<ArgumentCache> arguments = m_Arguments ? m_Arguments : SR::New<ArgumentCache>();
    const SR::Ref<SR::Object> target(m_Target.Get());
    // There is no default case: a stored number outside the enum, such as 7, matches nothing and
    // reaches the null return at the end.
    switch (m_Mode)
    {
    case PersistentListenerMode::EventDefined:
        return event->GetDelegate(target, method);
    case PersistentListenerMode::Void:
        return InvokableCall<>::Create(target, method);
    case PersistentListenerMode::Object:
        // Passes m_Target and not the widened local, since GetObjectCall takes a reference to
        // OrvexEngine.Object.
        return GetObjectCall(m_Target, method, arguments);
    case PersistentListenerMode::Int:
        return CachedInvokableCall<int32_t>::Create(target, method, arguments->m_IntArgument);
    case PersistentListenerMode::Float:
        return CachedInvokableCall<float>::Create(target, method, arguments->m_FloatArgument);
    case PersistentListenerMode::String:
        return CachedInvokableCall<SR::Ref<SR::String>>::Create(target, method, arguments->m_StringArgument);
    case PersistentListenerMode::Bool:
        return CachedInvokableCall<bool>::Create(target, method, arguments->m_BoolArgument);
    }
    return nullptr;
}

SR::Ref<BaseInvokableCall> PersistentCall::GetObjectCall(const SR::Ref<OrvexEngine::Object>& target,
                                                         const SR::Method* method,
                                                         const SR::Ref<ArgumentCache>& arguments)
{
    const SR::Class& argumentClass = ObjectArgumentClass(arguments.Get());
    SR::Ref<SR::Object> argument(arguments ? arguments->m_ObjectArgument.Get() : nullptr);
    // Only a live object is tested against the wanted class. If that class is Collider and the
    // stored object is a Rigidbody, the argument becomes null but the call is still created. A
    // reference whose object is gone skips the test and is passed on as it is.
    if (argument && OrvexEngine::Object::op_Implicit(arguments->m_ObjectArgument) &&
        !argument->IsInstanceOf(argumentClass))
        argument = nullptr;
    // One cached call over object serves every parameter class: the argument
    // was checked against the wanted class just above.
    return CachedInvokableCall<SR::Ref<SR::Object>>::Create(SR::Ref<SR::Object>(target.Get()), method, argument);
}

SR::Ref<PersistentCallGroup> PersistentCallGroup::New()
{
    SR::Ref<PersistentCallGroup> group = SR::New<PersistentCallGroup>();
    group->ScriptConstructor();
    return group;
}

void PersistentCallGroup::ScriptConstructor()
{
    m_Calls = SR::New<CallList>();
}

void PersistentCallGroup::Initialize(InvokableCallList& invokableList, OrvexEventBase& event) const
{
    // Loaded data may leave the list null even though ScriptConstructor creates an empty one.
    if (!m_Calls)
        return;
    for (int32_t i = 0; i < m_Calls->Count(); i++)
    {
        const SR::Ref<PersistentCall> call = (*m_Calls)[i];
        // A bad entry is skipped on its own. With three calls of which the second is Off, the
        // first and third are still added, in that order. Nothing here clears the list, so running
        // this twice on the same one adds the calls twice.
        if (!call || !call->IsValid())
            continue;
        if (SR::Ref<BaseInvokableCall> runtimeCall = call->GetRuntimeCall(&event))
            invokableList.AddPersistentInvokableCall(runtimeCall);
    }
}

std::string AssemblyQualifiedName(const SR::Class& klass)
{
    // For the class Rigidbody in OrvexEngine.dll this gives "OrvexEngine.Rigidbody, OrvexEngine",
    // a form the parser below splits again at the comma.
    return klass.GetFullName() + ", " + klass.GetModule().GetNameWithoutExtension();
}

const SR::Class* FindClassByAssemblyQualifiedName(std::string_view name)
{
    auto trim = [](std::string_view text)
    {
        // Strips spaces only. The result is a view into the caller's text, as are all the pieces
        // cut below, so nothing is copied.
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    };
    // "Namespace.Name, Assembly, Version=..." with commas inside generic
    // brackets belonging to the class name.
    size_t comma = std::string_view::npos;
    int depth = 0;
    for (size_t i = 0; i < name.size() && comma == std::string_view::npos; i++)
    {
        if (name[i] == '[')
            depth++;
        else if (name[i] == ']')
            depth--;
        else if (name[i] == ',' && depth == 0)
            comma = i;
    }
    const std::string_view fullName = trim(name.substr(0, comma));
    std::string_view assembly;
    if (comma != std::string_view::npos)
    {
        // The check for npos matters: npos + 1 wraps to 0, and the start of the class name would
        // be taken for the assembly.
        assembly = name.substr(comma + 1);
        assembly = trim(assembly.substr(0, assembly.find(',')));
    }
    const size_t dot = fullName.rfind('.');
    const std::string_view nameSpace = dot == std::string_view::npos ? std::string_view() : fullName.substr(0, dot);
    const std::string_view className = dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
    // Reached with an empty text, with nothing before the comma, or with a name that ends in a
    // dot.
    if (className.empty())
        return nullptr;
    if (assembly.empty())
        return SR::Registry::FindClass(nameSpace, className);
    // A named assembly that is not registered gives null; there is no second search across all
    // modules.
    const SR::Module* module = SR::Registry::FindModule(assembly);
    return module != nullptr ? module->FindClass(nameSpace, className) : nullptr;
}
} // namespace Events
} // namespace OrvexEngine
