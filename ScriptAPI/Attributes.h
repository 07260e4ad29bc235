#pragma once

// Attribute classes scripts put on their classes and fields: field display
// hints, component requirements and menus, and the markers the script API's
// own classes carry. They hold data only; the engine reads some of them
// (RequireComponent, DisallowMultipleComponent, ExecuteInEditMode) when
// components are added. The serialization attributes are in
// SerializationAttributes.h.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngineInternal
{
enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};
} // namespace OrvexEngineInternal

ORVEX_SCRIPT_ENUM(OrvexEngineInternal::TypeInferenceRules, "OrvexEngine.dll", "OrvexEngineInternal",
                  "TypeInferenceRules")

namespace OrvexEngine
{
using ScriptRuntime::Ref;

// Base of the attributes that change how a field is shown.
class PropertyAttribute : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(PropertyAttribute, ScriptRuntime::Attribute)
};

class TooltipAttribute final : public PropertyAttribute
{
    ORVEX_SCRIPT_OBJECT(TooltipAttribute, PropertyAttribute)
public:
    void Construct(Ref<ScriptRuntime::String> text) { tooltip = std::move(text); }
    Ref<ScriptRuntime::String> tooltip;
};

class SpaceAttribute final : public PropertyAttribute
{
    ORVEX_SCRIPT_OBJECT(SpaceAttribute, PropertyAttribute)
public:
    void Construct(float value) { height = value; }
    float height;
};

class RangeAttribute final : public PropertyAttribute
{
    ORVEX_SCRIPT_OBJECT(RangeAttribute, PropertyAttribute)
public:
    void Construct(float minimum, float maximum)
    {
        min = minimum;
        max = maximum;
    }
    float min;
    float max;
};

class TextAreaAttribute final : public PropertyAttribute
{
    ORVEX_SCRIPT_OBJECT(TextAreaAttribute, PropertyAttribute)
public:
    void Construct(int32_t minimum, int32_t maximum)
    {
        minLines = minimum;
        maxLines = maximum;
    }
    int32_t minLines;
    int32_t maxLines;
};

// Components the class needs on its game object; added with it. Declared on
// a class being registered with up to three types:
//   c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<Rigidbody, Helper>);
class RequireComponent final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(RequireComponent, ScriptRuntime::Attribute)
public:
    void Construct(Ref<ScriptRuntime::TypeObject> requiredComponent) { m_Type0 = std::move(requiredComponent); }
    template <class... Types>
    static Ref<ScriptRuntime::Object> Of()
    {
        static_assert(sizeof...(Types) >= 1 && sizeof...(Types) <= 3, "one to three required types");
        Ref<ScriptRuntime::TypeObject> types[3] = {
            ScriptRuntime::Cast<ScriptRuntime::TypeObject>(ScriptRuntime::ClassOf<Types>().GetTypeObject())...};
        Ref<RequireComponent> attribute = ScriptRuntime::New<RequireComponent>();
        attribute->m_Type0 = types[0];
        attribute->m_Type1 = types[1];
        attribute->m_Type2 = types[2];
        return attribute;
    }
    Ref<ScriptRuntime::TypeObject> m_Type0;
    Ref<ScriptRuntime::TypeObject> m_Type1;
    Ref<ScriptRuntime::TypeObject> m_Type2;
};

class AddComponentMenu final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(AddComponentMenu, ScriptRuntime::Attribute)
public:
    void Construct(Ref<ScriptRuntime::String> menuName) { m_AddComponentMenu = std::move(menuName); }
    void ConstructOrdered(Ref<ScriptRuntime::String> menuName, int32_t order)
    {
        m_AddComponentMenu = std::move(menuName);
        m_Ordering = order;
    }
    Ref<ScriptRuntime::String> m_AddComponentMenu;
    int32_t m_Ordering;
};

// At most one component of the class (or of a class derived from it) per game object.
class DisallowMultipleComponent final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(DisallowMultipleComponent, ScriptRuntime::Attribute)
};

class ExecuteInEditMode final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(ExecuteInEditMode, ScriptRuntime::Attribute)
};

class SelectionBaseAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(SelectionBaseAttribute, ScriptRuntime::Attribute)
};

// Markers of the script API's own classes and methods.
class WrapperlessIcall final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(WrapperlessIcall, ScriptRuntime::Attribute)
};
class WritableAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(WritableAttribute, ScriptRuntime::Attribute)
};
class AssemblyIsEditorAssembly final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(AssemblyIsEditorAssembly, ScriptRuntime::Attribute)
};
class NotConvertedAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(NotConvertedAttribute, ScriptRuntime::Attribute)
};
class NotRenamedAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(NotRenamedAttribute, ScriptRuntime::Attribute)
};

namespace Internal
{
// The default of an optional parameter, given as text.
class DefaultValueAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(DefaultValueAttribute, ScriptRuntime::Attribute)
public:
    void Construct(Ref<ScriptRuntime::String> value) { DefaultValue = std::move(value); }
    Ref<ScriptRuntime::Object> get_Value() const { return DefaultValue; }
    // Another DefaultValueAttribute with an equal value (both null counts as equal).
    bool Equals(Ref<ScriptRuntime::Object> obj) const;
    // The value's hash; without a value, the attribute's own.
    int32_t GetHashCode() const;

    Ref<ScriptRuntime::Object> DefaultValue;
};

class ExcludeFromDocsAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(ExcludeFromDocsAttribute, ScriptRuntime::Attribute)
};
} // namespace Internal
} // namespace OrvexEngine

namespace OrvexEngineInternal
{
class TypeInferenceRuleAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(TypeInferenceRuleAttribute, ScriptRuntime::Attribute)
public:
    // Stores the rule's member name.
    void ConstructFromRule(TypeInferenceRules rule);
    void ConstructFromText(ScriptRuntime::Ref<ScriptRuntime::String> rule) { _rule = std::move(rule); }
    ScriptRuntime::Ref<ScriptRuntime::String> ToString() const { return _rule; }

    ScriptRuntime::Ref<ScriptRuntime::String> _rule;
};
} // namespace OrvexEngineInternal
