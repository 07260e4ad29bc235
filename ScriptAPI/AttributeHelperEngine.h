#pragma once

// What the engine reads of a script class's component attributes; it calls
// these by name when a component is added. Each walk goes from the class up
// its bases and stops before MonoBehaviour, reading every class's own
// attributes.

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class AttributeHelperEngine final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(AttributeHelperEngine, ScriptRuntime::Object)
public:
    using TypeRef = ScriptRuntime::Ref<ScriptRuntime::TypeObject>;

    // The class nearest to MonoBehaviour that carries DisallowMultipleComponent; null when none does.
    static TypeRef GetParentTypeDisallowingMultipleInclusion(TypeRef type);
    // The types named by the RequireComponent attributes of the walk, in order,
    // nulls left out; null when there are none. When the first class carrying
    // any carries exactly one and derives directly from MonoBehaviour, that
    // attribute's three types as they are (nulls included).
    static ScriptRuntime::ArrayRef<TypeRef> GetRequiredComponents(TypeRef klass);
    // The class or a base below MonoBehaviour carries ExecuteInEditMode.
    static bool CheckIsEditorScript(TypeRef klass);
};
} // namespace OrvexEngine
