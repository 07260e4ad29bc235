/*
 * Holds the ordered, reference-counted passes of a subshader and derives from them what rendering
 * needs to know: render paths, shadow pass indices, queue and channel mask. ValidatePasses removes
 * what the device cannot draw and decides whether the rest can run, Evaluate reads light modes and
 * tags, and ComputeChannels merges the vertex channels. Evaluate stores positions in the pass
 * list, so it has to run again after passes are removed or inserted in front. The list holds one
 * reference per entry, given back on removal or destruction.
 */
#include "Runtime/Shaders/Runtime/SubShader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace Tintforge
{
namespace
{
constexpr long kQueueLimitMin = 0;
constexpr long kQueueLimitMax = 5000;

bool IsShadowPass(const Pass& pass)
{
    return pass.HasLightMode(kLightModeShadowCaster) || pass.HasLightMode(kLightModeShadowCollector);
}
} // namespace

bool ParseQueueName(const std::string& text, int& queue)
{
    static const struct
    {
        const char* name;
        int value;
    } kQueues[] = {
        {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    std::string upper = text;
    // Only ASCII letters are raised, so the result does not depend on the locale.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const auto& entry : kQueues)
    {
        const size_t length = std::char_traits<char>::length(entry.name);
        // A prefix match is enough here, because no queue name is the beginning of another.
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = entry.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // "GEOMETRY+10" gives 2010, and "GEOMETRY-3000" is clamped to an offset of -2000 and gives
        // 0. Text after the digits is ignored, but with no digits at all end stays at rest and the
        // name is rejected. Clamping before the addition also keeps a huge offset from
        // overflowing.
        const long offset = std::strtol(rest, &end, 10);
        if (end != rest)
        {
            // The loops draw queues 0 to 5000 and keep them in 16 bits: an
            // offset that leaves that range is clamped to its end.
            queue =
                int(std::clamp<long>(offset, kQueueLimitMin - entry.value, kQueueLimitMax - entry.value)) + entry.value;
            return true;
        }
    }
    // The output is left untouched on failure, so the caller's earlier value stands.
    return false;
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

SubShader* SubShader::CopyFrom(const SubShader& other)
{
    SubShader* copy = new SubShader();
    copy->m_Passes = other.m_Passes;
    // Both subshaders release their passes on destruction, so the shared pointers need a second
    // reference. Render paths, forward-add facts and queue are not copied; Evaluate derives them
    // for the copy.
    for (Pass* pass : copy->m_Passes)
        pass->Retain();
    copy->m_PassCount = other.m_PassCount;
    copy->tags = other.tags;
    copy->channelMask = other.channelMask;
    copy->lod = other.lod;
    copy->castsShadows = other.castsShadows;
    copy->shadowCasterPass = other.shadowCasterPass;
    copy->shadowCollectorPass = other.shadowCollectorPass;
    return copy;
}

void SubShader::AppendPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_PassCount;
}

int SubShader::AppendPassesNamed(const std::vector<Pass*>& list, const std::string& name, SubShader& destination)
{
    int appended = 0;
    for (Pass* pass : list)
    {
        if (pass->name != name)
            continue;
        pass->Retain();
        destination.m_Passes.push_back(pass);
        ++appended;
    }
    return appended;
}

void SubShader::InsertPassAtFront(Pass* pass)
{
    // The caller keeps its own reference, unlike with AppendPass, which takes it over.
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_PassCount;
}

int SubShader::GetTag(int tagName) const
{
    auto it = tags.find(tagName);
    return it != tags.end() ? it->second : -1;
}

void SubShader::Evaluate()
{
    // These are reset so that Evaluate can be repeated. The castsShadows mark is not: once the tag
    // has cleared it, a later run does not set it back.
    renderPaths = 0;
    hasForwardAdd = false;
    forwardAddShadows = false;
    bool sawAlways = false;
    const int shadowSupport = GetShaderTagID("SHADOWSUPPORT");
    for (Pass* pass : m_Passes)
    {
        switch (pass->EvaluateLightMode())
        {
        case kLightModeVertex:
            renderPaths |= kRenderPathVertexLit;
            break;
        case kLightModePrePassBase:
        case kLightModePrePassFinal:
            renderPaths |= kRenderPathPrePass;
            break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            renderPaths |= kRenderPathVertexLitLightmaps;
            break;
        case kLightModeAlways:
            sawAlways = true;
            break;
        case kLightModeForwardAdd:
            hasForwardAdd = true;
            forwardAddShadows =
                forwardAddShadows || pass->GetState().HasShadowVariants() || pass->GetTag(shadowSupport) != -1;
            break;
        case kLightModeForwardBase:
            renderPaths |= kRenderPathForward;
            break;
        default:
            break;
        }
    }
    // Passes marked Always count only when no other pass named a render path; they then serve both
    // vertex-lit and forward, 1 | 4 = 5.
    if (renderPaths == 0 && sawAlways)
        renderPaths = kRenderPathVertexLit | kRenderPathForward;
    shadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
    shadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);
    if (GetTag(GetShaderTagID("ForceNoShadowCasting")) == GetShaderTagID("true"))
        castsShadows = false;
    // Stays -1 when there is no QUEUE tag or its text cannot be parsed; the latter also logs an
    // error.
    queue = -1;
    const int queueTag = GetTag(GetShaderTagID("QUEUE"));
    if (queueTag != -1 && !ParseQueueName(GetShaderTagName(queueTag), queue))
        ErrorString("Undefined Queue: '" + GetShaderTagName(queueTag) + "'");
}

int SubShader::FindPassWithLightMode(int mode) const
{
    // SetPassCount accepts any number, so the array size bounds the search as well.
    for (int i = 0; i < m_PassCount && i < int(m_Passes.size()); ++i)
        if (m_Passes[size_t(i)]->HasLightMode(mode))
            return i;
    return -1;
}

void SubShader::RemovePassAt(size_t index)
{
    // The reference has to be given back before the erase, which discards the pointer. The next
    // pass slides into this index, so a loop must not advance after the call.
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(index));
    --m_PassCount;
}

bool SubShader::ValidatePasses(const PropertySheet& sheet)
{
    if (m_Passes.empty())
        return true;
    const bool fixedFunction = GetGraphicsCaps().hasFixedFunction;
    const std::string& shaderName = GetCurrentShaderName();
    bool removed = false;
    size_t i = 0;
    while (i < m_Passes.size())
    {
        Pass& pass = *m_Passes[i];
        if (pass.IsSupported(sheet))
        {
            ++i;
            continue;
        }
        // Losing a shadow pass gives no warning and does not set removed, so it cannot make the
        // subshader fail by itself.
        if (IsShadowPass(pass))
        {
            // The unsupported shadow pass itself leaves the drawn range, not
            // whichever pass happens to be last.
            RemovePassAt(i);
            continue;
        }
        // With fixed function available, an unsupported pass rejects the whole subshader at once,
        // except for the RGBM lightmap pass, which is just dropped. Passes removed before that
        // point stay removed.
        if (fixedFunction)
        {
            if (pass.HasLightMode(kLightModeVertexLMRGBM))
            {
                RemovePassAt(i);
                continue;
            }
            return false;
        }
        PrintShaderWarning("Unsupported: '" + shaderName + "' - Pass '" + pass.name + "' removed.\n");
        RemovePassAt(i);
        removed = true;
    }
    if (!removed)
        return true;
    if (m_Passes.empty())
    {
        PrintShaderWarning("Unsupported: '" + shaderName + "' - All passes removed\n");
        return false;
    }
    // After an ordinary pass was lost, the remainder is accepted only if it consists of shadow
    // passes. An unsupported pass beside a supported caster leaves a shadow-only subshader; beside
    // a supported ordinary pass it means failure.
    for (Pass* pass : m_Passes)
    {
        if (!IsShadowPass(*pass))
        {
            PrintShaderWarning("Unsupported: '" + shaderName + "' - Has unsupported passes\n");
            return false;
        }
    }
    shadowPassesOnly = true;
    return true;
}

void SubShader::ComputeChannels(const PropertySheet& sheet)
{
    // Built from zero, so channels of passes removed since the last call disappear.
    channelMask = 0;
    for (Pass* pass : m_Passes)
        channelMask |= pass->GetChannels(sheet);
}

void SubShader::ReleaseDeviceResources()
{
    for (Pass* pass : m_Passes)
        pass->ReleaseDeviceResources();
}
} // namespace Tintforge
