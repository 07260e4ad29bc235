#pragma once

// The render state of an ordinary runtime pass: every value a literal or
// bound to a material property, the programs of the five program kinds, and
// the device state objects made for each state key (the hash of the float
// values the states read). Apply makes all of it current on the device.

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Parser/ParserState.h"
#include "Runtime/Shaders/Runtime/ShaderPassPrograms.h"

class GfxDevice;
class Shader;
class ShaderPropertySheet;

namespace Tintforge
{
class Program;

enum
{
    kPassProgramSlotCount = 6
};

struct PassDeviceStates
{
    int key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// Stored in the order the device takes them: comparison first.
struct PassStencilFace
{
    StateValue comp;
    StateValue pass;
    StateValue fail;
    StateValue zFail;

    bool IsDefault() const;
};

class PassState
{
public:
    PassState();
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // Makes the four state objects for the key unless the cache has them.
    void CreateDeviceStatesForKey(int key, const ShaderPropertySheet& sheet);
    // The ids of the material properties the render states read (and whether
    // any of them is missing from `sheet`, so the key must be computed per
    // draw); each is also added to `usedList`.
    void CollectStateProperties(const ShaderPropertySheet& sheet, std::vector<int>& usedList);
    // Keeps a usable program in the slot of its kind (one more reference) and
    // returns its variants' channel mask; an unusable one marks the state.
    uint32_t SetProgram(int kind, Program* program);
    void ReleasePrograms();
    // False after an unusable program or for blending the device cannot do.
    bool IsSupported() const;
    // The variant of each slot for the global keywords; the error shader's
    // first pass stands in when a variant cannot be drawn (and the shader is
    // queued for error handling).
    void SelectPrograms(::Shader* asset, SubProgram* out[kPassProgramSlotCount]);
    // Fog, programs with their values, lighting, material, colour and the
    // cached state objects; the vertex variant's channel bindings, or null.
    const VertexChannelBindings* Apply(int key, const ShaderPropertySheet& sheet, ::Shader* asset);
    bool HasShadowVariants() const;

    Program* GetProgram(int kind) const { return m_Programs[kind]; }
    bool HasUnusableProgram() const { return m_HasUnusableProgram; }
    const std::vector<int>& GetStateProperties() const { return m_StateProperties; }
    bool StateVariesPerDraw() const { return m_VariesPerDraw; }
    const std::vector<PassDeviceStates>& GetDeviceStates() const { return m_DeviceStates; }
    // The entry of the key, or the first one; null before any was made.
    const PassDeviceStates* FindDeviceStates(int key) const;

    StateValue alphaTestRef;
    StateValue shininess;
    StateColor color;
    StateColor diffuse;
    StateColor ambient;
    StateColor specular;
    StateColor emission;
    StateValue stencilRef;
    bool lighting = false;
    bool separateSpecular = false;
    StateValue fogStart;
    StateValue fogEnd;
    StateValue fogDensity;
    StateColor fogColor;
    int fogMode = 0;
    int colorMaterial = 0;
    StateValue srcBlend;
    StateValue destBlend;
    StateValue srcBlendAlpha;
    StateValue destBlendAlpha;
    StateValue blendOp;
    StateValue blendOpAlpha;
    StateValue colorMask;
    StateValue alphaTest;
    StateValue alphaToMask;
    StateValue zWrite;
    StateValue zTest;
    StateValue cullMode;
    StateValue offsetUnits;
    StateValue offsetFactor;
    StateValue stencilReadMask;
    StateValue stencilWriteMask;
    // 0 both faces, 1 front, 2 back.
    PassStencilFace stencil[3];

private:
    std::vector<PassDeviceStates> m_DeviceStates;
    Program* m_Programs[kPassProgramSlotCount] = {};
    bool m_HasUnusableProgram = false;
    std::vector<int> m_StateProperties;
    bool m_VariesPerDraw = false;
};

// Hash of the float values the listed properties have in the sheet; 0 for
// an empty list.
int ComputePassStateKey(const std::vector<int>& properties, const ShaderPropertySheet& sheet);

// A literal, or the property's float found through the sheet (with the global
// sheet, built-ins and defaults behind it).
float ResolveStateValue(const StateValue& value, const ShaderPropertySheet& sheet);
GfxFloatSource ToFloatSource(const StateValue& value);
GfxVectorSource ToVectorSource(const StateColor& color);

// What the blending of a pass may ask of the device besides plain factors.
struct ShaderBlendCaps
{
    bool colorBlendFactors = true;
    bool separateAlphaBlend = true;
    bool blendSubtract = true;
    // Min and max follow the device's capability record.
    bool logicalBlendOps = false;
};
ShaderBlendCaps& GetShaderBlendCaps();

// Scene rendering's switches that passes read: the fog mode of the render
// settings (for passes whose mode is -1), and whether passes set their own
// stencil state (the deferred loop turns this off while it owns the stencil).
int GetGlobalFogMode();
void SetGlobalFogMode(int mode);
bool IsPassStencilEnabled();
void SetPassStencilEnabled(bool enabled);

// Binds the six variants and uploads their values from the sheet; a fog mode
// above 0 asks the device for the fog variant of the vertex program.
void SetShadersWithParams(GfxDevice& device, SubProgram* const programs[kPassProgramSlotCount],
                          const ShaderPropertySheet& sheet, int fogMode);
} // namespace Tintforge
