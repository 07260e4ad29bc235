#include "ScriptAPI/EngineValueTypes.h"

using namespace OrvexEngine;
namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Resolution, "OrvexEngine.dll", "OrvexEngine", "Resolution")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Width", &Resolution::m_Width, SR::FieldAttr::Private);
    c.Field("m_Height", &Resolution::m_Height, SR::FieldAttr::Private);
    c.Field("m_RefreshRate", &Resolution::m_RefreshRate, SR::FieldAttr::Private);
}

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
}

ORVEX_SCRIPT_CLASS(OrvexEngine::LayerMask, "OrvexEngine.dll", "OrvexEngine", "LayerMask")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Mask", &LayerMask::m_Mask, SR::FieldAttr::Private);
    c.Method<&LayerMask::get_value>("get_value");
    c.Method<&LayerMask::set_value>("set_value");
    c.Method<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit");
    c.Method<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit");
    c.Method<&LayerMask::LayerToName>("LayerToName");
    c.Method<&LayerMask::NameToLayer>("NameToLayer");
    c.Method<&LayerMask::GetMask>("GetMask");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::CharacterInfo, "OrvexEngine.dll", "OrvexEngine", "CharacterInfo")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("index", &CharacterInfo::index);
    c.Field("uv", &CharacterInfo::uv);
    c.Field("vert", &CharacterInfo::vert);
    c.Field("width", &CharacterInfo::width);
    c.Field("size", &CharacterInfo::size);
    c.Field("style", &CharacterInfo::style);
    c.Field("flipped", &CharacterInfo::flipped);
}
