/*
 * Decides whether a pass can run, which vertex channels feed it, and makes it current for drawing.
 * IsSupported creates the texture combiners that ApplyPass sets when no fragment program is
 * active, so it has to succeed before a fixed-function pass is applied. EvaluateLightMode and
 * GetChannels likewise store what they work out in the pass. Grab passes take a short way through
 * IsSupported and ApplyPass and yield no bindings.
 */
#include "Runtime/Shaders/Runtime/ShaderPass.h"

#include <cctype>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/Runtime/ShaderProgram.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace Tintforge
{
namespace
{
// Indexed by LightMode, so the order has to match the enum.
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

void BindTexGenChannel(VertexChannelBindings& channels, int texGen, int stage)
{
    // Bind takes the source, then the target. These modes need source 1 at target 3; others except
    // kTexGenObject feed source 3 to the stage's own target, so stage 2 gets 7. Stages beyond the
    // last target get none.
    if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
        channels.Bind(1, 3);
    else if (texGen != kTexGenObject && 5 + stage < kVertexInputCount)
        channels.Bind(3, 5 + stage);
}
} // namespace

void PrintShaderWarning(const std::string& message)
{
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("%s", message.c_str());
}

const char* GetLightModeName(int mode)
{
    return mode >= 0 && mode < kLightModeCount ? kLightModeNames[mode] : "";
}

Pass::Pass(int kind)
    : m_Kind(kind)
{
}

Pass::~Pass()
{
    m_State.ReleasePrograms();
    if (m_Combiners != nullptr)
    {
        // The device may already be gone when the last reference drops, hence the unchecked getter
        // and the null test.
        GfxDevice* device = GetUncheckedGfxDevice();
        if (device != nullptr)
            device->DeleteTextureCombiners(m_Combiners);
    }
}

void Pass::Release()
{
    // The destructor is private, so holders end a pass only through this call. The count starts at
    // 1 for the creator.
    if (--m_RefCount == 0)
        delete this;
}

int Pass::GetTag(int tagName) const
{
    auto it = tags.find(tagName);
    return it != tags.end() ? it->second : -1;
}

const std::string* Pass::GetTagText(int tagName) const
{
    const int value = GetTag(tagName);
    return value != -1 ? &GetShaderTagName(value) : nullptr;
}

bool Pass::HasLightMode(int mode) const
{
    const std::string* value = GetTagText(GetShaderTagID("LIGHTMODE"));
    // A pass without the tag matches no mode here, not even ALWAYS, although EvaluateLightMode
    // gives it a mode.
    return value != nullptr && StrICmp(value->c_str(), GetLightModeName(mode)) == 0;
}

int Pass::EvaluateLightMode()
{
    int mode = 0;
    const std::string* value = GetTagText(GetShaderTagID("LIGHTMODE"));
    if (value != nullptr)
    {
        mode = -1;
        for (int i = 0; i < kLightModeCount && mode == -1; ++i)
            if (StrICmp(value->c_str(), kLightModeNames[i]) == 0)
                mode = i;
        // An unknown name is reported and then treated as kLightModeAlways, so the pass stays
        // usable.
        if (mode == -1)
        {
            ErrorString("Invalid lightMode: " + *value);
            mode = 0;
        }
    }
    else if (m_State.lighting)
    {
        // Lighting decides only when the tag is absent; a tag always takes precedence.
        mode = kLightModeVertex;
    }
    bool softVegetation = false;
    if (const std::string* options = GetTagText(GetShaderTagID("REQUIREOPTIONS")))
    {
        std::string upper = *options;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        softVegetation = upper.find("SOFTVEGETATION") != std::string::npos;
    }
    // Mode in the upper 16 bits, the vegetation flag in bit 0: FORWARDADD (5) with the flag gives
    // 0x50001.
    m_LightModeWord = (mode << 16) | (softVegetation ? 1 : 0);
    return mode;
}

bool Pass::IsSupported(const PropertySheet& sheet)
{
    if (m_Kind == kPassGrab)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.hasRenderToTexture && caps.npotRTSupport >= 1 && caps.supportsGrabPass;
    }
    if (m_Kind != kPassNormal)
        return false;
    const std::string& shaderName = GetCurrentShaderName();
    const bool hasVertex = m_State.GetProgram(kShaderVertex) != nullptr;
    const bool hasFragment = m_State.GetProgram(kShaderFragment) != nullptr;
    if (!GetGraphicsCaps().hasFixedFunction && (!hasVertex || !hasFragment))
    {
        PrintShaderWarning("Unsupported: '" + shaderName + "' - Pass '" + name +
                           "' has no shader programs (Fixed-Function not supported)\n");
        return false;
    }
    if (!m_State.IsSupported())
    {
        PrintShaderWarning("Unsupported: '" + shaderName + "' - Pass '" + name + "' shader state not supported\n");
        return false;
    }
    // An earlier success is reused whatever sheet is passed now. A failure leaves null, so the
    // next call tries and reports again.
    if (m_Combiners != nullptr)
        return true;
    m_Combiners = GetGfxDevice().CreateTextureCombiners(int(stages.size()), stages.data(), &sheet);
    if (m_Combiners != nullptr)
        return true;
    PrintShaderWarning("Unsupported: '" + shaderName + "' - Invalid texture combiner\n");
    return false;
}

uint32_t Pass::GetChannels(const PropertySheet& sheet)
{
    // Nothing is bound yet, so a default set is built from the state and stages. Once bound, later
    // calls take one of the other branches.
    if (m_Channels.targetMap == 0)
    {
        m_Channels.Bind(0, 1);
        if (m_State.lighting)
            m_Channels.Bind(1, 3);
        if (m_State.colorMaterial != 0)
            m_Channels.Bind(2, 2);
        for (size_t i = 0; i < stages.size(); ++i)
        {
            int dimension = -1;
            int texGen = -1;
            sheet.GetTexEnvDimensionAndTexGen(stages[i].textureName, &dimension, &texGen);
            BindTexGenChannel(m_Channels, texGen, int(i));
        }
        Program* fragment = m_State.GetProgram(kShaderFragment);
        if (fragment != nullptr && m_State.GetProgram(kShaderVertex) == nullptr)
            fragment->BindTexGenChannels(m_Channels, sheet);
    }
    else if (m_State.GetProgram(kShaderVertex) != nullptr)
    {
        m_Channels.Unbind(4);
    }
    else
    {
        const int source = m_Channels.GetChannel(4);
        if (source >= 0)
        {
            // The source at target 4 is spread to target 5 + i of each stage whose texture has
            // generation disabled, then target 4 is removed. With source 3 and two such stages,
            // targets 5 and 6 read source 3.
            for (size_t i = 0; i < stages.size() && 5 + i < size_t(kVertexInputCount); ++i)
            {
                const TexEnv* slot = sheet.FindTexEnv(stages[i].textureName);
                if (slot != nullptr && slot->GetTexGen() == kTexGenDisabled)
                    m_Channels.Bind(source, 5 + int(i));
            }
            m_Channels.Unbind(4);
        }
        m_Channels.Bind(0, 1);
    }
    return m_Channels.sourceMap | programChannelMask;
}

const VertexChannelBindings* Pass::ApplyPass(int stateKey, const ShaderPropertySheet& sheet, ::Shader* asset)
{
    if (m_Kind == kPassNormal)
    {
        // Comes first, because the test below asks which fragment program it left active.
        const VertexChannelBindings* bindings = m_State.Apply(stateKey, sheet, asset);
        GfxDevice& device = GetGfxDevice();
        if (!device.IsShaderActive(kShaderFragment))
            device.SetTextureCombiners(m_Combiners, &sheet);
        return bindings != nullptr ? bindings : &m_Channels;
    }
    if (m_Kind == kPassGrab)
        ApplyGrabPass(grabTextureName);
    return nullptr;
}

void Pass::ReleaseDeviceResources()
{
    m_State.ReleasePrograms();
    if (m_Combiners != nullptr)
        GetGfxDevice().DeleteTextureCombiners(m_Combiners);
}
} // namespace Tintforge
