#pragma once

// Attribute classes read by script field serialization, and the interface of
// scripts that want callbacks around serialization.
//
//   ORVEX_SCRIPT_CLASS(QZ_Logic, ...) {
//       c.Field("m_Speed", &QZ_Logic::m_Speed, FieldAttr::Private,
//               {&OrvexEngine::SerializeField::StaticClass});
//       c.Implements<OrvexEngine::ISerializationCallbackReceiver>();
//       c.Method<&QZ_Logic::OnAfterDeserialize>("OnAfterDeserialize");
//   }

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
// A private field that is serialized all the same.
class SerializeField final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(SerializeField, ScriptRuntime::Attribute)
};

// On a class: all its private fields are serialized.
class SerializePrivateVariables final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(SerializePrivateVariables, ScriptRuntime::Attribute)
};

class HideInInspector final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(HideInInspector, ScriptRuntime::Attribute)
};

namespace Serialization
{
// The field was serialized under oldName before; data under that name still loads.
class FormerlySerializedAsAttribute final : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(FormerlySerializedAsAttribute, ScriptRuntime::Attribute)
public:
    void Construct(ScriptRuntime::Ref<ScriptRuntime::String> oldName) { m_oldName = std::move(oldName); }
    ScriptRuntime::Ref<ScriptRuntime::String> m_oldName;
};
} // namespace Serialization

// Interface tag: OnBeforeSerialize () and OnAfterDeserialize ().
struct ISerializationCallbackReceiver
{
    ORVEX_SCRIPT_VALUE(ISerializationCallbackReceiver)
};
} // namespace OrvexEngine
