/*
 * Builds script attributes directly through the script runtime, with no engine set-up, and checks
 * how they compare, hash and turn into text. The last test leaves the instances aside and looks
 * the attribute classes up in the registry by module, namespace and name. Cases sit in tables, so
 * a new one is usually just another row.
 */
#include <gtest/gtest.h>

#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace ScriptAPIAttributeTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Internal::DefaultValueAttribute;

namespace
{
// Each call makes a new attribute and a new string, so two calls with the same text share no
// object. A null text skips Construct and leaves the attribute without a value, which is not the
// same as holding the text "0".
SR::Ref<DefaultValueAttribute> DefaultOf(const char* text)
{
    SR::Ref<DefaultValueAttribute> attribute = SR::New<DefaultValueAttribute>();
    if (text != nullptr)
        attribute->Construct(SR::String::FromUtf8(text));
    return attribute;
}
} // namespace

TEST(ScriptAttributes, DefaultValueEqualityFollowsTheValue)
{
    SR::Ref<DefaultValueAttribute> zero = DefaultOf("0");
    SR::Ref<DefaultValueAttribute> none = DefaultOf(nullptr);
    struct Case
    {
        SR::Ref<DefaultValueAttribute> self;
        // Typed as the base Object so that a row can hand Equals a bare string, an attribute of
        // another class or null as well as a matching attribute.
        SR::Ref<SR::Object> other;
        bool equal;
        const char* fault;
    };
    const Case cases[] = {
        {zero, DefaultOf("0"), true, "equal texts in distinct strings"},
        {zero, DefaultOf("1"), false, "different texts"},
        {zero, DefaultOf(nullptr), false, "a value against none"},
        {none, DefaultOf(nullptr), true, "two without value"},
        {none, DefaultOf("0"), false, "none against a value"},
        {zero, SR::String::FromUtf8("0"), false, "the bare value is not a DefaultValueAttribute"},
        {zero, SR::New<OrvexEngine::TooltipAttribute>(), false, "another attribute class"},
        {none, nullptr, false, "null other"},
    };
    // Equals is called on self only, so the mixed pair needs a row in each direction: "0" against
    // none, and none against "0".
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, c.self->Equals(c.other)) << c.fault;
}

TEST(ScriptAttributes, DefaultValueHashFollowsTheValueOrTheAttribute)
{
    // The two attributes are separate objects with separate strings, so a hash taken from object
    // identity would normally differ here.
    EXPECT_EQ(DefaultOf("12.5")->GetHashCode(), DefaultOf("12.5")->GetHashCode())
        << "equal values must hash alike across attributes";
    SR::Ref<DefaultValueAttribute> none = DefaultOf(nullptr);
    // With no value to hash, the check asks only that one attribute gives the same hash twice.
    EXPECT_EQ(none->GetHashCode(), none->GetHashCode()) << "the hash without value is not stable";
    EXPECT_EQ(nullptr, none->get_Value().Get());
    // The value comes back as a general object and has to be cast to a string before its text can
    // be compared.
    EXPECT_EQ("12.5", SR::ToUtf8(SR::Cast<SR::String>(DefaultOf("12.5")->get_Value())));
}

TEST(ScriptAttributes, TypeInferenceRuleKeepsTheRuleName)
{
    using OrvexEngineInternal::TypeInferenceRuleAttribute;
    using OrvexEngineInternal::TypeInferenceRules;
    struct Case
    {
        TypeInferenceRules rule;
        const char* text;
    };
    const Case cases[] = {
        {TypeInferenceRules::TypeReferencedByFirstArgument, "TypeReferencedByFirstArgument"},
        {TypeInferenceRules::TypeReferencedBySecondArgument, "TypeReferencedBySecondArgument"},
        {TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument, "ArrayOfTypeReferencedByFirstArgument"},
        {TypeInferenceRules::TypeOfFirstArgument, "TypeOfFirstArgument"},
    };
    for (const Case& c : cases)
    {
        SR::Ref<TypeInferenceRuleAttribute> attribute = SR::New<TypeInferenceRuleAttribute>();
        // A rule given as an enumerator must come back from ToString as that enumerator's exact
        // spelling, so a renamed rule needs its row changed too.
        attribute->ConstructFromRule(c.rule);
        EXPECT_EQ(c.text, SR::ToUtf8(attribute->ToString()));
    }
    SR::Ref<TypeInferenceRuleAttribute> given = SR::New<TypeInferenceRuleAttribute>();
    // Free text need not match a known rule and is expected back unchanged.
    given->ConstructFromText(SR::String::FromUtf8("Custom rule"));
    EXPECT_EQ("Custom rule", SR::ToUtf8(given->ToString()));
}

TEST(ScriptAttributes, ClassesAreRegisteredOnceUnderTheirNamespaces)
{
    struct Case
    {
        const char* nameSpace;
        const char* name;
        // Compared by address: the registry has to return the very object StaticClass refers to,
        // and a second class object with the same names would fail.
        const SR::Class* expected;
    };
    const Case cases[] = {
        {"OrvexEngine", "RequireComponent", &OrvexEngine::RequireComponent::StaticClass()},
        {"OrvexEngine", "HideInInspector", &OrvexEngine::HideInInspector::StaticClass()},
        {"OrvexEngine", "RangeAttribute", &OrvexEngine::RangeAttribute::StaticClass()},
        {"OrvexEngine.Internal", "DefaultValueAttribute", &DefaultValueAttribute::StaticClass()},
        {"OrvexEngine.Serialization", "FormerlySerializedAsAttribute",
         &OrvexEngine::Serialization::FormerlySerializedAsAttribute::StaticClass()},
        {"OrvexEngineInternal", "TypeInferenceRuleAttribute",
         &OrvexEngineInternal::TypeInferenceRuleAttribute::StaticClass()},
    };
    const SR::Module* engine = SR::Registry::FindModule("OrvexEngine.dll");
    // Stops the test here, because the loop below calls through this pointer.
    ASSERT_NE(nullptr, engine);
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, engine->FindClass(c.nameSpace, c.name)) << c.name;
    const SR::Class& propertyBase = OrvexEngine::PropertyAttribute::StaticClass();
    // Only ancestry is checked for these four; of them, RangeAttribute alone also has a lookup row
    // above.
    for (const SR::Class* display :
         {&OrvexEngine::TooltipAttribute::StaticClass(), &OrvexEngine::SpaceAttribute::StaticClass(),
          &OrvexEngine::RangeAttribute::StaticClass(), &OrvexEngine::TextAreaAttribute::StaticClass()})
        EXPECT_TRUE(display->IsSubclassOf(propertyBase)) << display->GetName() << " is not a PropertyAttribute";
}
} // namespace ScriptAPIAttributeTestsCpp
