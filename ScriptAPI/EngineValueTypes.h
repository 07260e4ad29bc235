#pragma once

// Script-side value types the engine marshals field by field: screen
// resolutions, legacy particles, layer masks and font character records.

#include <cstdint>

#include "Host/ScriptRuntime/ClassRegistration.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
struct Resolution
{
    ORVEX_SCRIPT_VALUE(Resolution)
public:
    int32_t m_Width, m_Height, m_RefreshRate;
};

struct Particle
{
    ORVEX_SCRIPT_VALUE(Particle)
public:
    Vector3 m_Position;
    Vector3 m_Velocity;
    float m_Size;
    float m_Rotation;
    float m_AngularVelocity;
    float m_Energy;
    float m_StartEnergy;
    Color m_Color;
};

// Bit n set: layer n is in the mask.
struct LayerMask
{
    ORVEX_SCRIPT_VALUE(LayerMask)
public:
    int32_t m_Mask;
};

struct CharacterInfo
{
    ORVEX_SCRIPT_VALUE(CharacterInfo)
public:
    int32_t index;
    Rect uv;
    Rect vert;
    float width;
    int32_t size;
    int32_t style; // FontStyle
    bool flipped;
};
} // namespace OrvexEngine
