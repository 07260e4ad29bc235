#include "Host/ScriptRuntime/Tests/TestClasses.h"

namespace RuntimeTests
{
ORVEX_SCRIPT_CLASS(SerializeFieldAttribute, kEngineModule, "OrvexEngine", "SerializeField") {}
ORVEX_SCRIPT_CLASS(HideAttribute, kEngineModule, "OrvexEngine", "HideInInspector") {}

ORVEX_SCRIPT_CLASS(Vector3, kEngineModule, "OrvexEngine", "Vector3")
{
    c.Attributes(ClassAttr::Serializable | ClassAttr::Sealed);
    c.Field("x", &Vector3::x);
    c.Field("y", &Vector3::y);
    c.Field("z", &Vector3::z);
}

ORVEX_SCRIPT_CLASS(Tagged, kEngineModule, "OrvexEngine", "Tagged")
{
    c.Field("id", &Tagged::id);
    c.Field("payload", &Tagged::payload);
}

ORVEX_SCRIPT_CLASS(EngineObject, kEngineModule, "OrvexEngine", "Object")
{
    c.Field("m_InstanceID", &EngineObject::instanceID, FieldAttr::Private);
    c.Field("m_CachedPtr", &EngineObject::cachedPtr, FieldAttr::Private);
}

ORVEX_SCRIPT_CLASS(Behaviour, kEngineModule, "OrvexEngine", "Behaviour")
{
    c.Field("updates", &Behaviour::updates);
    c.Method("Update", &Behaviour::Update, MethodAttr::Public | MethodAttr::Virtual);
    c.Method("Add", &Behaviour::Add);
    c.Method("Hit", static_cast<void (Behaviour::*)(int32_t)>(&Behaviour::Hit),
             MethodAttr::Public | MethodAttr::Virtual);
    c.Method("Hit", static_cast<void (Behaviour::*)(float)>(&Behaviour::Hit), MethodAttr::Public | MethodAttr::Virtual);
    c.Method("Twice", &Behaviour::Twice);
    c.Method("Move", &Behaviour::Add); // a base overload with two parameters
}

ORVEX_SCRIPT_CLASS(GameLogic, kGameModule, "", "GameLogic")
{
    c.Attributes(ClassAttr::Serializable);
    c.Field("speed", &GameLogic::speed);
    c.Field("partner", &GameLogic::partner);
    c.Field("position", &GameLogic::position);
    c.Field("label", &GameLogic::label, FieldAttr::Private | FieldAttr::NotSerialized);
    c.Field("tagged", &GameLogic::tagged);
    c.Field("samples", &GameLogic::samples);
    c.Field("mode", &GameLogic::mode, FieldAttr::Private, {&SerializeFieldAttribute::StaticClass});
    c.CustomAttribute(&HideAttribute::StaticClass);
    c.Constructor(&GameLogic::ScriptConstructor);
    c.Method("Update", &GameLogic::Update, MethodAttr::Public | MethodAttr::Virtual);
    c.Method("Hit", static_cast<void (GameLogic::*)(float)>(&GameLogic::Hit), MethodAttr::Public | MethodAttr::Virtual);
    c.Method("Move", static_cast<void (GameLogic::*)(int32_t)>(&GameLogic::Move));
    c.Method("Move", static_cast<void (GameLogic::*)()>(&GameLogic::Move));
    c.Method("Reset", &GameLogic::Reset);
    c.Method("GetPosition", &GameLogic::GetPosition);
    c.Method("IsFast", &GameLogic::IsFast);
    c.Method("Describe", &GameLogic::Describe);
    c.Method("Fail", &GameLogic::Fail);
    c.Method("Touch", &GameLogic::Touch);
    c.Method("Output", &GameLogic::Output);
    c.Method("Blink", &GameLogic::Blink, MethodAttr::Public, {&HideAttribute::StaticClass});
}

ORVEX_SCRIPT_CLASS(ShadowString, kGameModule, "System", "String") {}

Enumerator GameLogic::Blink(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        co_yield i;
}

} // namespace RuntimeTests
