/*
 * Registers the shared test classes with the script runtime by listing, through the builder c, the
 * attributes, fields and methods that script code can look up. Script names are given as strings
 * and need not match the C++ names: EngineObject is registered as "Object" and its instanceID as
 * "m_InstanceID". The classes are divided between an engine module and a game module. The
 * coroutine Blink has its body here as well.
 */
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
    c.Method<&Behaviour::Update>("Update", MethodAttr::Public | MethodAttr::Virtual);
    c.Method<&Behaviour::Add>("Add");
    // The cast picks one C++ overload of Hit, since the bare member pointer would be ambiguous.
    // Both overloads share a script name, so the parameter type has to tell them apart.
    c.Method<static_cast<void (Behaviour::*)(int32_t)>(&Behaviour::Hit)>("Hit",
                                                                         MethodAttr::Public | MethodAttr::Virtual);
    c.Method<static_cast<void (Behaviour::*)(float)>(&Behaviour::Hit)>("Hit", MethodAttr::Public | MethodAttr::Virtual);
    c.Method<&Behaviour::Twice>("Twice");
    c.Method<&Behaviour::Add>("Move"); // a base overload with two parameters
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
    c.Method<&GameLogic::Update>("Update", MethodAttr::Public | MethodAttr::Virtual);
    // GameLogic overrides the float Hit alone: it adds 10000 here against 1000 in the base, while
    // the int32_t Hit stays the one registered on Behaviour.
    c.Method<static_cast<void (GameLogic::*)(float)>(&GameLogic::Hit)>("Hit", MethodAttr::Public | MethodAttr::Virtual);
    c.Method<static_cast<void (GameLogic::*)(int32_t)>(&GameLogic::Move)>("Move");
    c.Method<static_cast<void (GameLogic::*)()>(&GameLogic::Move)>("Move");
    c.Method<&GameLogic::Reset>("Reset");
    c.Method<&GameLogic::GetPosition>("GetPosition");
    c.Method<&GameLogic::IsFast>("IsFast");
    c.Method<&GameLogic::Describe>("Describe");
    c.Method<&GameLogic::Fail>("Fail");
    c.Method<&GameLogic::Touch>("Touch");
    c.Method<&GameLogic::Output>("Output");
    c.Method<&GameLogic::Blink>("Blink", MethodAttr::Public, {&HideAttribute::StaticClass});
}

ORVEX_SCRIPT_CLASS(ShadowString, kGameModule, "System", "String") {}

Enumerator GameLogic::Blink(int32_t count)
{
    // count and i live in the coroutine frame, so they keep their values between resumptions.
    // Blink(3) yields 0, 1, 2; a zero or negative count yields nothing.
    for (int32_t i = 0; i < count; ++i)
        co_yield i;
}

} // namespace RuntimeTests
