/*
 * Registers four value types with the script runtime, pairing each script-visible name with a C++
 * member. There is no logic here: reads and writes run the accessors named in the registrations,
 * or go to the fields directly. The names are plain strings, so renaming a C++ member leaves the
 * script name as it was, and a mistyped string still compiles.
 */
#include "ScriptAPI/EngineValueTypes.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
// Scripts reach the three private fields through get and set pairs, which store values as given,
// without a range check.
ORVEX_SCRIPT_CLASS(OrvexEngine::Resolution, "OrvexEngine.dll", "OrvexEngine", "Resolution")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Width", &Resolution::m_Width, SR::FieldAttr::Private);
    c.Field("m_Height", &Resolution::m_Height, SR::FieldAttr::Private);
    c.Field("m_RefreshRate", &Resolution::m_RefreshRate, SR::FieldAttr::Private);
    c.Method<&Resolution::get_width>("get_width");
    c.Method<&Resolution::set_width>("set_width");
    c.Method<&Resolution::get_height>("get_height");
    c.Method<&Resolution::set_height>("set_height");
    c.Method<&Resolution::get_refreshRate>("get_refreshRate");
    c.Method<&Resolution::set_refreshRate>("set_refreshRate");
}

// Accessors pass Vector3 and Color by value. Changing a component of what get_position returns
// alters a copy, which has to be stored again with set_position.
ORVEX_SCRIPT_CLASS(OrvexEngine::Particle, "OrvexEngine.dll", "OrvexEngine", "Particle")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Position", &Particle::m_Position, SR::FieldAttr::Private);
    c.Field("m_Velocity", &Particle::m_Velocity, SR::FieldAttr::Private);
    c.Field("m_Size", &Particle::m_Size, SR::FieldAttr::Private);
    c.Field("m_Rotation", &Particle::m_Rotation, SR::FieldAttr::Private);
    c.Field("m_AngularVelocity", &Particle::m_AngularVelocity, SR::FieldAttr::Private);
    c.Field("m_Energy", &Particle::m_Energy, SR::FieldAttr::Private);
    c.Field("m_StartEnergy", &Particle::m_StartEnergy, SR::FieldAttr::Private);
    c.Field("m_Color", &Particle::m_Color, SR::FieldAttr::Private);
    c.Method<&Particle::get_position>("get_position");
    c.Method<&Particle::set_position>("set_position");
    c.Method<&Particle::get_velocity>("get_velocity");
    c.Method<&Particle::set_velocity>("set_velocity");
    c.Method<&Particle::get_size>("get_size");
    c.Method<&Particle::set_size>("set_size");
    c.Method<&Particle::get_rotation>("get_rotation");
    c.Method<&Particle::set_rotation>("set_rotation");
    c.Method<&Particle::get_angularVelocity>("get_angularVelocity");
    c.Method<&Particle::set_angularVelocity>("set_angularVelocity");
    c.Method<&Particle::get_energy>("get_energy");
    c.Method<&Particle::set_energy>("set_energy");
    // Independent of energy: setting either one leaves the other alone.
    c.Method<&Particle::get_startEnergy>("get_startEnergy");
    c.Method<&Particle::set_startEnergy>("set_startEnergy");
    c.Method<&Particle::get_color>("get_color");
    c.Method<&Particle::set_color>("set_color");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::LayerMask, "OrvexEngine.dll", "OrvexEngine", "LayerMask")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Mask", &LayerMask::m_Mask, SR::FieldAttr::Private);
    c.Method<&LayerMask::get_value>("get_value");
    c.Method<&LayerMask::set_value>("set_value");
    // Both conversions share one script name and differ only in parameter and return type, so the
    // casts are needed to choose between them. An integer is taken as the bits themselves, not as
    // a layer index: 8 selects layer 3, and 5 (binary 101) selects layers 0 and 2.
    c.Method<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit");
    c.Method<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit");
    c.Method<&LayerMask::LayerToName>("LayerToName");
    c.Method<&LayerMask::NameToLayer>("NameToLayer");
    c.Method<&LayerMask::GetMask>("GetMask");
}

// Unlike the types above, this one has fields without the Private attribute and no accessors, so
// scripts use them directly.
ORVEX_SCRIPT_CLASS(OrvexEngine::CharacterInfo, "OrvexEngine.dll", "OrvexEngine", "CharacterInfo")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("index", &CharacterInfo::index);
    c.Field("uv", &CharacterInfo::uv);
    c.Field("vert", &CharacterInfo::vert);
    c.Field("width", &CharacterInfo::width);
    c.Field("size", &CharacterInfo::size);
    // Registered as a plain 32-bit integer, the type of the C++ field, although it carries a
    // FontStyle value.
    c.Field("style", &CharacterInfo::style);
    c.Field("flipped", &CharacterInfo::flipped);
}
} // namespace OrvexEngine
