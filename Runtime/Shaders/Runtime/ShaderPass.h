#pragma once

// Tintforge::Pass: one pass of a subshader. An ordinary pass carries its
// render state and programs (PassState), vertex channel bindings, fixed-function
// texture stages and the device's combiners for them; a grab pass copies the
// screen into a texture. Passes are reference counted because UsePass and
// fallbacks share them between subshaders and shaders.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Shaders/Runtime/PassState.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

class Shader;
class TextureCombiners;

namespace Tintforge
{
class PropertySheet;

enum PassKind
{
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2,
};

// Values of the "LIGHTMODE" pass tag.
enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrePassBase = 6,
    kLightModePrePassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeCount = 10,
};
const char* GetLightModeName(int mode);

// "WARNING: Shader " and the message, as two console prints.
void PrintShaderWarning(const std::string& message);

typedef std::map<int, int> ShaderTagMap;

class Pass
{
public:
    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // Destroys the pass with the last reference.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // Makes the pass current: the vertex variant's channel bindings or the
    // pass's own; null for grab passes.
    const VertexChannelBindings* ApplyPass(int stateKey, const ShaderPropertySheet& sheet, ::Shader* asset);
    // Whether the device can draw it; makes the texture combiners on first
    // success. Unsupported passes are reported on the console.
    bool IsSupported(const PropertySheet& sheet);
    // Reads the "LIGHTMODE" and "REQUIREOPTIONS" tags into the light-mode word.
    int EvaluateLightMode();
    // The source channels the pass draws with, completing the bindings first.
    uint32_t GetChannels(const PropertySheet& sheet);
    // Programs and texture combiners go; the pass can be set up again.
    void ReleaseDeviceResources();

    // The tag's value id, -1 without it; and its text, or null.
    int GetTag(int tagName) const;
    const std::string* GetTagText(int tagName) const;
    // Whether the "LIGHTMODE" value names this light mode (any letter case).
    bool HasLightMode(int mode) const;

    int GetKind() const { return m_Kind; }
    PassState& GetState() { return m_State; }
    const PassState& GetState() const { return m_State; }
    VertexChannelBindings& GetChannelBindings() { return m_Channels; }
    const VertexChannelBindings& GetChannelBindings() const { return m_Channels; }
    TextureCombiners* GetCombiners() const { return m_Combiners; }
    int GetLightModeWord() const { return m_LightModeWord; }

    std::string name;
    ShaderTagMap tags;
    std::vector<TextureCombinerStage> stages;
    uint32_t programChannelMask = 0;
    // FastPropertyName id; -1 grabs into "_GrabTexture".
    int grabTextureName = -1;
    ShaderPropertyNameSet usage;

private:
    ~Pass();

    PassState m_State;
    VertexChannelBindings m_Channels;
    TextureCombiners* m_Combiners = nullptr;
    int m_Kind;
    int m_RefCount = 1;
    int m_LightModeWord = 0;
};
} // namespace Tintforge
