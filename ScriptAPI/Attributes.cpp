/*
 * Registers the attribute classes with the script runtime and holds the few attribute methods that
 * need more than storing a value. Each registration block gives the class its script name, flags,
 * fields and constructors, and marker attributes have flags alone. Value comparison and hashing
 * for DefaultValueAttribute rest on helpers that treat strings by content and other objects by
 * identity. TypeInferenceRuleAttribute keeps its rule as text, whichever constructor made it.
 */
#include "ScriptAPI/Attributes.h"

#include <cstring>
#include <functional>
#include <string>

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
// Shared flags of the concrete attributes. PropertyAttribute does not use them because other
// attributes derive from it.
constexpr uint32_t kSealed = SR::ClassAttr::Public | SR::ClassAttr::Sealed;
}

ORVEX_SCRIPT_CLASS(OrvexEngine::PropertyAttribute, "OrvexEngine.dll", "OrvexEngine", "PropertyAttribute")
{
    // Abstract, so that scripts can use it only through a derived attribute.
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::TooltipAttribute, "OrvexEngine.dll", "OrvexEngine", "TooltipAttribute")
{
    c.Attributes(kSealed);
    c.Field("tooltip", &TooltipAttribute::tooltip);
    c.Method<&TooltipAttribute::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SpaceAttribute, "OrvexEngine.dll", "OrvexEngine", "SpaceAttribute")
{
    c.Attributes(kSealed);
    c.Field("height", &SpaceAttribute::height);
    c.Method<&SpaceAttribute::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::RangeAttribute, "OrvexEngine.dll", "OrvexEngine", "RangeAttribute")
{
    c.Attributes(kSealed);
    c.Field("min", &RangeAttribute::min);
    c.Field("max", &RangeAttribute::max);
    c.Method<&RangeAttribute::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::TextAreaAttribute, "OrvexEngine.dll", "OrvexEngine", "TextAreaAttribute")
{
    c.Attributes(kSealed);
    c.Field("minLines", &TextAreaAttribute::minLines);
    c.Field("maxLines", &TextAreaAttribute::maxLines);
    c.Method<&TextAreaAttribute::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::RequireComponent, "OrvexEngine.dll", "OrvexEngine", "RequireComponent")
{
    c.Attributes(kSealed);
    c.Field("m_Type0", &RequireComponent::m_Type0);
    c.Field("m_Type1", &RequireComponent::m_Type1);
    c.Field("m_Type2", &RequireComponent::m_Type2);
    // This constructor takes one type and sets m_Type0 alone; the other two slots are filled by
    // RequireComponent::Of.
    c.Method<&RequireComponent::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AddComponentMenu, "OrvexEngine.dll", "OrvexEngine", "AddComponentMenu")
{
    c.Attributes(kSealed);
    c.Field("m_AddComponentMenu", &AddComponentMenu::m_AddComponentMenu, SR::FieldAttr::Private);
    c.Field("m_Ordering", &AddComponentMenu::m_Ordering, SR::FieldAttr::Private);
    c.Method<&AddComponentMenu::Construct>(".ctor");
    // Both constructors have the script name .ctor and are told apart by their parameters. Only
    // this one sets m_Ordering.
    c.Method<&AddComponentMenu::ConstructOrdered>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::DisallowMultipleComponent, "OrvexEngine.dll", "OrvexEngine",
                   "DisallowMultipleComponent")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::ExecuteInEditMode, "OrvexEngine.dll", "OrvexEngine", "ExecuteInEditMode")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SelectionBaseAttribute, "OrvexEngine.dll", "OrvexEngine", "SelectionBaseAttribute")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::WrapperlessIcall, "OrvexEngine.dll", "OrvexEngine", "WrapperlessIcall")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::WritableAttribute, "OrvexEngine.dll", "OrvexEngine", "WritableAttribute")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AssemblyIsEditorAssembly, "OrvexEngine.dll", "OrvexEngine", "AssemblyIsEditorAssembly")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::NotConvertedAttribute, "OrvexEngine.dll", "OrvexEngine", "NotConvertedAttribute")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::NotRenamedAttribute, "OrvexEngine.dll", "OrvexEngine", "NotRenamedAttribute")
{
    c.Attributes(kSealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Internal::DefaultValueAttribute, "OrvexEngine.dll", "OrvexEngine.Internal",
                   "DefaultValueAttribute")
{
    using OrvexEngine::Internal::DefaultValueAttribute;
    c.Attributes(kSealed);
    // Private to scripts, which read the value through get_Value, although the C++ member is
    // public.
    c.Field("DefaultValue", &DefaultValueAttribute::DefaultValue, SR::FieldAttr::Private);
    c.Method<&DefaultValueAttribute::Construct>(".ctor");
    c.Method<&DefaultValueAttribute::get_Value>("get_Value");
    c.Method<&DefaultValueAttribute::Equals>("Equals");
    c.Method<&DefaultValueAttribute::GetHashCode>("GetHashCode");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Internal::ExcludeFromDocsAttribute, "OrvexEngine.dll", "OrvexEngine.Internal",
                   "ExcludeFromDocsAttribute")
{
    c.Attributes(kSealed);
}

} // namespace OrvexEngine

ORVEX_SCRIPT_CLASS(OrvexEngineInternal::TypeInferenceRuleAttribute, "OrvexEngine.dll", "OrvexEngineInternal",
                   "TypeInferenceRuleAttribute")
{
    using OrvexEngineInternal::TypeInferenceRuleAttribute;
    // The class lies outside the OrvexEngine namespace, so the constant is qualified; the lookup
    // reaches into that namespace's unnamed part.
    c.Attributes(OrvexEngine::kSealed);
    c.Field("_rule", &TypeInferenceRuleAttribute::_rule, SR::FieldAttr::Private);
    c.Method<&TypeInferenceRuleAttribute::ConstructFromRule>(".ctor");
    c.Method<&TypeInferenceRuleAttribute::ConstructFromText>(".ctor");
    c.Method<&TypeInferenceRuleAttribute::ToString>("ToString");
}

namespace OrvexEngine
{

namespace
{
// Value equality as the core library's Equals gives it for the values an
// attribute can hold: strings by their characters, anything else by identity.
bool ValueEquals(const SR::Object& value, const SR::Object* other)
{
    // Settles identical objects of whatever class before the string checks.
    if (&value == other)
        return true;
    // From here on only two strings can be equal. Two separate objects of another class are
    // unequal even if their contents match.
    if (other == nullptr || !value.IsInstanceOf(SR::String::StaticClass()) ||
        !other->IsInstanceOf(SR::String::StaticClass()))
        return false;
    const auto& a = static_cast<const SR::String&>(value);
    const auto& b = static_cast<const SR::String&>(*other);
    // Comparing lengths first avoids two UTF-8 conversions when they differ. The comparison is
    // exact, so "a" and "A" are unequal.
    return a.GetLength() == b.GetLength() && a.ToUtf8() == b.ToUtf8();
}

int32_t IdentityHash(const void* object)
{
    // Widening to 64 bits first keeps the shift by 32 valid where pointers have 32 bits. The upper
    // half is then folded into the lower: 0x0000000100000010 becomes 0x11.
    const uint64_t bits = reinterpret_cast<uintptr_t>(object);
    return static_cast<int32_t>(static_cast<uint32_t>(bits ^ (bits >> 32)));
}

// Follows the same split as ValueEquals, so that values equal there hash alike. A change to one
// must be made in the other too.
int32_t ValueHash(const SR::Object& value)
{
    if (!value.IsInstanceOf(SR::String::StaticClass()))
        return IdentityHash(&value);
    // The C++ standard promises equal std::hash results only within one run of the program, so the
    // number must not be stored.
    const size_t hash = std::hash<std::string>()(static_cast<const SR::String&>(value).ToUtf8());
    return static_cast<int32_t>(static_cast<uint32_t>(hash ^ (hash >> 32)));
}
} // namespace

} // namespace OrvexEngine

namespace OrvexEngine::Internal
{
bool DefaultValueAttribute::Equals(Ref<SR::Object> obj) const
{
    // The class check must come before the static_cast below, which does not check anything
    // itself.
    if (!obj || !obj->IsInstanceOf(DefaultValueAttribute::StaticClass()))
        return false;
    const SR::Object* otherValue = static_cast<const DefaultValueAttribute&>(*obj).DefaultValue.Get();
    // ValueEquals takes its first value by reference, so a missing value is dealt with before the
    // call.
    if (!DefaultValue)
        return otherValue == nullptr;
    return ValueEquals(*DefaultValue, otherValue);
}

int32_t DefaultValueAttribute::GetHashCode() const
{
    return DefaultValue ? ValueHash(*DefaultValue) : IdentityHash(this);
}
} // namespace OrvexEngine::Internal

namespace OrvexEngineInternal
{
void TypeInferenceRuleAttribute::ConstructFromRule(TypeInferenceRules rule)
{
    // Indexed by the enum's value, so the order must match TypeInferenceRules, and a new rule
    // needs its name added at the same position.
    static const char* const kNames[] = {"TypeReferencedByFirstArgument", "TypeReferencedBySecondArgument",
                                         "ArrayOfTypeReferencedByFirstArgument", "TypeOfFirstArgument"};
    // As unsigned, a negative rule becomes a large number, and the single upper bound catches it
    // too. Rule 2 gives "ArrayOfTypeReferencedByFirstArgument"; rule -1 becomes 4294967295, fails
    // the bound and gives "-1".
    const auto index = static_cast<uint32_t>(rule);
    // An undefined rule value reads as its number, as an enum's text does.
    _rule = SR::String::FromUtf8(index < std::size(kNames) ? std::string(kNames[index])
                                                           : std::to_string(static_cast<int32_t>(rule)));
}
} // namespace OrvexEngineInternal
