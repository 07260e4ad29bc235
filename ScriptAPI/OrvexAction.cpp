/*
 * Implements script callbacks that hold either one target and method or a flat list of single
 * callbacks. Binding fills the first form, combining builds the second in a new object, and
 * invoking walks whichever is present. Queries about a combination answer from its last member.
 */
#include "ScriptAPI/OrvexAction.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Events::OrvexActionBase, "OrvexEngine.dll", "OrvexEngine.Events", "OrvexActionBase")
{
    using OrvexEngine::Events::OrvexActionBase;
    c.Attributes(SR::ClassAttr::Abstract);
    c.Field("m_target", &OrvexActionBase::m_target, SR::FieldAttr::Private);
    c.Field("m_InvocationList", &OrvexActionBase::m_InvocationList, SR::FieldAttr::Private);
}

namespace OrvexEngine
{
namespace Events
{
std::string Detail::GenericName(const char* definition, std::initializer_list<const SR::Class*> arguments)
{
    // The argument count follows the backtick, so two System.Single arguments after "OrvexAction"
    // give "OrvexAction`2[System.Single,System.Single]".
    std::string name = std::string(definition) + "`" + std::to_string(arguments.size()) + "[";
    bool first = true;
    for (const SR::Class* argument : arguments)
    {
        if (!first)
            name += ",";
        name += argument->GetFullName();
        first = false;
    }
    return name + "]";
}

const SR::Ref<SR::Object>& OrvexActionBase::get_Target() const
{
    // Combine never stores an empty list, so subtracting 1 from the length cannot wrap around.
    if (m_InvocationList)
        return m_InvocationList[m_InvocationList.Length() - 1]->m_target;
    return m_target;
}

const SR::Method* OrvexActionBase::get_Method() const
{
    if (m_InvocationList)
        return m_InvocationList[m_InvocationList.Length() - 1]->m_method;
    return m_method;
}

size_t OrvexActionBase::GetMemberCount() const
{
    return m_InvocationList ? m_InvocationList.Length() : 1;
}

void OrvexActionBase::Bind(SR::Ref<SR::Object> target, const SR::Method& method, size_t arity)
{
    // Checked before either field is written, so a rejected method leaves the callback as it was.
    if (method.GetParamCount() != arity)
        SR::RaiseArgumentException("method arguments are incompatible");
    m_target = std::move(target);
    m_method = &method;
}

SR::Ref<OrvexActionBase> OrvexActionBase::Combine(const SR::Ref<OrvexActionBase>& a, const SR::Ref<OrvexActionBase>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    // Compared by class address. The typed Combine relies on this match when it casts the result
    // back.
    if (&a->GetClass() != &b->GetClass())
        SR::RaiseArgumentException("Delegates must be of the same type.");
    const size_t count = a->GetMemberCount() + b->GetMemberCount();
    auto members = SR::ArrayRef<SR::Ref<OrvexActionBase>>::New(count);
    size_t next = 0;
    // Nested lists are flattened: a pair combined with a single callback gives 2 + 1 = 3 entries.
    // Members are therefore never combinations, which lets InvokeMembers call InvokeOne on each
    // directly.
    for (const SR::Ref<OrvexActionBase>* part : {&a, &b})
    {
        if ((*part)->m_InvocationList)
            for (size_t i = 0; i < (*part)->m_InvocationList.Length(); i++)
                members[next++] = (*part)->m_InvocationList[i];
        else
            members[next++] = *part;
    }
    // Created from the runtime class of a, so the result keeps its concrete type; a and b stay
    // unchanged.
    SR::Ref<SR::Object> created = SR::New(a->GetClass());
    SR::Ref<OrvexActionBase> combined(static_cast<OrvexActionBase*>(created.Get()));
    combined->m_InvocationList = members;
    return combined;
}

void OrvexActionBase::InvokeMembers(void* const* args) const
{
    if (!m_InvocationList)
    {
        InvokeOne(args);
        return;
    }
    // A local reference keeps the members alive should a callee recombine.
    SR::ArrayRef<SR::Ref<OrvexActionBase>> members = m_InvocationList;
    for (size_t i = 0; i < members.Length(); i++)
        members[i]->InvokeOne(args);
}

void OrvexActionBase::InvokeOne(void* const* args) const
{
    // Holds the target for the length of the call, even if the callee rebinds or drops this
    // callback.
    SR::Ref<SR::Object> target = m_target;
    SR::Ref<SR::Exception> exception;
    SR::Invoke(*m_method, m_method->IsStatic() ? nullptr : target.Get(), args, &exception);
    // Rethrowing here leaves the loop in InvokeMembers, which is what stops the later members.
    if (exception)
        SR::Throw(exception);
}
} // namespace Events
} // namespace OrvexEngine
