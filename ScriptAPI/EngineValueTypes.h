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

    int32_t get_width() const { return m_Width; }
    void set_width(int32_t value) { m_Width = value; }
    int32_t get_height() const { return m_Height; }
    void set_height(int32_t value) { m_Height = value; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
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

    Vector3 get_position() const { return m_Position; }
    void set_position(Vector3 value) { m_Position = value; }
    Vector3 get_velocity() const { return m_Velocity; }
    void set_velocity(Vector3 value) { m_Velocity = value; }
    float get_size() const { return m_Size; }
    void set_size(float value) { m_Size = value; }
    float get_rotation() const { return m_Rotation; }
    void set_rotation(float value) { m_Rotation = value; }
    float get_angularVelocity() const { return m_AngularVelocity; }
    void set_angularVelocity(float value) { m_AngularVelocity = value; }
    float get_energy() const { return m_Energy; }
    void set_energy(float value) { m_Energy = value; }
    float get_startEnergy() const { return m_StartEnergy; }
    void set_startEnergy(float value) { m_StartEnergy = value; }
    Color get_color() const { return m_Color; }
    void set_color(Color value) { m_Color = value; }
};

// Bit n set: layer n is in the mask.
struct LayerMask
{
    ORVEX_SCRIPT_VALUE(LayerMask)
public:
    int32_t m_Mask;

    int32_t get_value() const { return m_Mask; }
    void set_value(int32_t value) { m_Mask = value; }
    static int32_t op_Implicit(LayerMask mask) { return mask.m_Mask; }
    static LayerMask op_Implicit(int32_t value) { return LayerMask{value}; }

    // The tag manager's name of layer 0 to 31 (empty when unnamed); another
    // index logs "Layer index out of bounds" and gives the empty string.
    static ScriptRuntime::Ref<ScriptRuntime::String> LayerToName(int32_t layer);
    // The layer of that name, or -1.
    static int32_t NameToLayer(ScriptRuntime::Ref<ScriptRuntime::String> layerName);
    // The bits of the named layers; a null array raises a null reference. An
    // unknown name (-1) sets bit 31, a name of layer 0 sets nothing.
    static int32_t GetMask(ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>> layerNames);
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
