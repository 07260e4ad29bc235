/*
 * Answers three questions about a script class by walking its inheritance chain and looking at the
 * attributes on the way. The queries share WalkBelowMonoBehaviour and differ in when their
 * callback stops it: at the end of the chain, at a special case, or at the first hit. Script type
 * objects are turned into runtime classes on entry and back again for results.
 */
#include "ScriptAPI/AttributeHelperEngine.h"

#include <vector>

#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
const SR::Class* ClassOfType(const AttributeHelperEngine::TypeRef& type)
{
    // A null type becomes a null class, for which the walk makes no calls, so the queries answer
    // null or false.
    return type ? SR::Class::FromTypeObject(type.Get()) : nullptr;
}

AttributeHelperEngine::TypeRef TypeOfClass(const SR::Class& klass)
{
    return SR::Cast<SR::TypeObject>(klass.GetTypeObject());
}

// Calls f(klass) from the class up to (not including) MonoBehaviour; f returns false to stop.
template <class F>
void WalkBelowMonoBehaviour(const SR::Class* klass, F&& f)
{
    const SR::Class& monoBehaviour = OrvexEngine::MonoBehaviour::StaticClass();
    // A class that does not derive from MonoBehaviour is walked up to its root, where GetParent
    // gives null.
    for (const SR::Class* current = klass; current != nullptr && current != &monoBehaviour;
         current = current->GetParent())
        if (!f(*current))
            return;
}
} // namespace

AttributeHelperEngine::TypeRef AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeRef type)
{
    const SR::Class* found = nullptr;
    WalkBelowMonoBehaviour(ClassOfType(type),
                           [&found](const SR::Class& klass)
                           {
                               // Later hits overwrite earlier ones and the walk never stops early,
                               // so the topmost carrier wins. If B derives from A, A derives from
                               // MonoBehaviour and both carry the attribute, the result is A.
                               if (klass.HasAttribute(DisallowMultipleComponent::StaticClass()))
                                   found = &klass;
                               return true;
                           });
    return found != nullptr ? TypeOfClass(*found) : nullptr;
}

SR::ArrayRef<AttributeHelperEngine::TypeRef> AttributeHelperEngine::GetRequiredComponents(TypeRef klass)
{
    const SR::Class& monoBehaviour = OrvexEngine::MonoBehaviour::StaticClass();
    std::vector<TypeRef> types;
    // Stays true until a class with attributes has been collected into types; classes without
    // attributes do not change it.
    bool firstCarrier = true;
    SR::ArrayRef<TypeRef> shortcut;
    WalkBelowMonoBehaviour(ClassOfType(klass),
                           [&](const SR::Class& current)
                           {
                               std::vector<SR::Ref<SR::Object>> attributes =
                                   current.GetCustomAttributes(RequireComponent::StaticClass());
                               if (attributes.empty())
                                   return true;
                               // A lone attribute on the last class before MonoBehaviour is handed
                               // over as it is: one that names only Rigidbody gives an array of
                               // three, Rigidbody and two nulls. If a derived class had already
                               // added Helper, the same attribute would be collected instead,
                               // giving Helper and Rigidbody without nulls.
                               if (firstCarrier && attributes.size() == 1 && current.GetParent() == &monoBehaviour)
                               {
                                   const RequireComponent& only = static_cast<const RequireComponent&>(*attributes[0]);
                                   shortcut = SR::ArrayRef<TypeRef>::New(3);
                                   shortcut[0] = only.m_Type0;
                                   shortcut[1] = only.m_Type1;
                                   shortcut[2] = only.m_Type2;
                                   return false;
                               }
                               firstCarrier = false;
                               for (const SR::Ref<SR::Object>& attribute : attributes)
                               {
                                   const RequireComponent& require = static_cast<const RequireComponent&>(*attribute);
                                   for (const TypeRef& type : {require.m_Type0, require.m_Type1, require.m_Type2})
                                       if (type)
                                           types.push_back(type);
                               }
                               return true;
                           });
    // The shortcut is taken only while types is still empty, so the two never mix. With neither,
    // shortcut is null and so is the result, even if attributes were found but named no types.
    if (shortcut || types.empty())
        return shortcut;
    SR::ArrayRef<TypeRef> result = SR::ArrayRef<TypeRef>::New(types.size());
    for (size_t i = 0; i < types.size(); i++)
        result[i] = types[i];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(TypeRef klass)
{
    bool found = false;
    WalkBelowMonoBehaviour(ClassOfType(klass),
                           [&found](const SR::Class& current)
                           {
                               // Overwriting found is harmless because the walk ends as soon as it
                               // is true.
                               found = current.HasAttribute(ExecuteInEditMode::StaticClass());
                               return !found;
                           });
    return found;
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AttributeHelperEngine, "OrvexEngine.dll", "OrvexEngine", "AttributeHelperEngine")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>(
        "GetParentTypeDisallowingMultipleInclusion");
    c.Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents");
    c.Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript");
}
} // namespace OrvexEngine
