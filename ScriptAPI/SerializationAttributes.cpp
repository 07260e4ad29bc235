/*
 * Registers the serialization attributes and the callback interface with the script runtime, so
 * that script classes and fields can be tagged with them. Three of the attributes are bare markers
 * whose presence is the whole message; FormerlySerializedAsAttribute also carries a name, set when
 * it is constructed.
 */
#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
ORVEX_SCRIPT_CLASS(OrvexEngine::SerializeField, "OrvexEngine.dll", "OrvexEngine", "SerializeField")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SerializePrivateVariables, "OrvexEngine.dll", "OrvexEngine",
                   "SerializePrivateVariables")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::HideInInspector, "OrvexEngine.dll", "OrvexEngine", "HideInInspector")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Serialization::FormerlySerializedAsAttribute, "OrvexEngine.dll",
                   "OrvexEngine.Serialization", "FormerlySerializedAsAttribute")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_oldName", &Serialization::FormerlySerializedAsAttribute::m_oldName, SR::FieldAttr::Private);
    // Registered as .ctor, the name .NET gives to instance constructors, so that building the
    // attribute with its string argument runs Construct and fills m_oldName.
    c.Method<&Serialization::FormerlySerializedAsAttribute::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::ISerializationCallbackReceiver, "OrvexEngine.dll", "OrvexEngine",
                   "ISerializationCallbackReceiver")
{
    // Both methods are registered without a body; a script class that implements the interface
    // supplies them under these names.
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
    c.AbstractMethod<void()>("OnBeforeSerialize");
    c.AbstractMethod<void()>("OnAfterDeserialize");
}
} // namespace OrvexEngine
