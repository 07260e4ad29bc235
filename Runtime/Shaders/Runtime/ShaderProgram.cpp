/*
 * Collects the keyword variants of one program and picks the best match for a requested keyword
 * mask. AddSubProgram either keeps a variant, with its mask at the same index of a parallel
 * vector, or destroys it and records the loss, which IsUsable weighs later. GetSubProgram scores
 * the kept variants and remembers the winner per mask. A remembered choice is not scored again, so
 * variants have to be added before the first request.
 */
#include "Runtime/Shaders/Runtime/ShaderProgram.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Tintforge
{
namespace
{
uint64_t KeywordMask(std::initializer_list<const char*> names)
{
    ShaderKeywordSet set;
    for (const char* name : names)
        set.Enable(GetShaderKeywordIndex(name));
    return set.GetMask();
}

// Looked up once; the initialisation of a function's static is thread-safe.
uint64_t ShadowKeywordMask()
{
    static const uint64_t mask = KeywordMask({"SHADOWS_DEPTH", "SHADOWS_CUBE", "SHADOWS_SCREEN"});
    return mask;
}

uint64_t SoftShadowKeywordMask()
{
    static const uint64_t mask = KeywordMask({"SHADOWS_SOFT"});
    return mask;
}

// Kind 4 runs no program, so it keeps what it cannot build.
bool RendererKeepsEveryVariant()
{
    // The device test comes first so that GetGfxDevice is not called when there is no device.
    return IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererNull;
}
} // namespace

Program::Program(int capacity, int kind)
    : m_Kind(kind)
{
    // A negative capacity would turn into a huge size_t, so it reserves nothing instead.
    m_Variants.reserve(size_t(capacity > 0 ? capacity : 0));
    m_Masks.reserve(size_t(capacity > 0 ? capacity : 0));
}

void DestroySubProgram(SubProgram* subProgram)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
    {
        delete subProgram;
        return;
    }
    // The device drops what it attached to the set (fog patches) and frees
    // it; the devices without programs of their own free it this way.
    SetNullDeviceSubProgramDeleter([](ShaderPassPrograms* programs) { delete programs; });
    device->DestroySubProgram(subProgram);
}

Program::~Program()
{
    for (SubProgram* variant : m_Variants)
        DestroySubProgram(variant);
}

void Program::AddSubProgram(SubProgram* subProgram, uint64_t keywordMask)
{
    if (subProgram == nullptr)
        return;
    // Set before the support check, so a program whose variants were all dropped still differs
    // from one that was never given any.
    m_HasVariants = true;
    if (subProgram->IsSupported() || RendererKeepsEveryVariant())
    {
        m_Variants.push_back(subProgram);
        m_Masks.push_back(keywordMask);
        return;
    }
    // A lost soft-shadow variant is not final yet, because its hard counterpart may be added
    // later; IsUsable therefore does the matching once it is asked.
    if ((keywordMask & SoftShadowKeywordMask()) != 0)
        m_DroppedSoftMasks.push_back(keywordMask);
    else
        m_DroppedVariant = true;
    DestroySubProgram(subProgram);
}

bool Program::IsUsable() const
{
    if (!(m_HasVariants || m_GpuProgramID != -1) || m_DroppedVariant)
        return false;
    // A soft-shadow variant gives way to the hard one, which the choice
    // below picks for a soft request.
    for (uint64_t soft : m_DroppedSoftMasks)
        if (std::find(m_Masks.begin(), m_Masks.end(), soft & ~SoftShadowKeywordMask()) == m_Masks.end())
            return false;
    return true;
}

SubProgram* Program::GetSubProgram(uint64_t keywordMask, bool& failed)
{
    failed = false;
    if (m_Variants.empty() && m_GpuProgramID == -1)
        return nullptr;
    auto cached = m_Cache.find(keywordMask);
    if (cached != m_Cache.end())
    {
        // Only the choice is remembered; whether it can run is asked anew on each hit.
        failed = Unrunnable(cached->second);
        return cached->second;
    }
    SubProgram* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        const uint64_t variant = m_Masks[i];
        // For a request of 0b011, a variant with 0b001 scores 1, one with 0b000 scores 0, and one
        // with 0b111 scores 2 - 16 = -14.
        const int score = std::popcount(keywordMask & variant) - 16 * std::popcount(variant & ~keywordMask);
        // Scores can be negative, so the first variant is taken whatever it scores; the strict
        // comparison then leaves ties with the earlier one.
        if (best == nullptr || score > bestScore)
        {
            best = m_Variants[i];
            bestScore = score;
        }
    }
    m_Cache.emplace(keywordMask, best);
    failed = Unrunnable(best);
    return best;
}

bool Program::Unrunnable(const SubProgram* variant) const
{
    // No variant is a failure only if some were handed in; a program that has just a GPU program
    // ID passes.
    if (variant == nullptr)
        return m_HasVariants;
    const GpuProgram* gpu = variant->GetGpuProgram();
    return gpu != nullptr && !gpu->IsSupported() && !RendererKeepsEveryVariant();
}

uint32_t Program::GetChannelMask()
{
    const uint64_t shadows = ShadowKeywordMask();
    // The flag is rebuilt here and nowhere else, so HasShadowVariants answers false until this has
    // run.
    m_HasShadowVariants = false;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        if ((m_Masks[i] & shadows) != 0)
            m_HasShadowVariants = true;
        mask |= m_Variants[i]->GetChannels().sourceMap;
    }
    return mask;
}

void Program::BindTexGenChannels(VertexChannelBindings& channels, const PropertySheet& sheet) const
{
    for (SubProgram* variant : m_Variants)
    {
        const std::vector<GpuProgramParamTable::TextureParameter>& textures = variant->GetParams().GetTextureParams();
        for (size_t i = 0; i < textures.size(); ++i)
        {
            int dimension = 0;
            int texGen = 0;
            sheet.GetTexEnvDimensionAndTexGen(textures[i].name, &dimension, &texGen);
            // These three modes share one binding whatever the texture's index. Other modes except
            // kTexGenObject bind by index, so the texture at index 2 asks for input 7, and indices
            // past the last input are skipped.
            if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
                channels.Bind(1, 3);
            else if (texGen != kTexGenObject && 5 + int(i) < kVertexInputCount)
                channels.Bind(3, 5 + int(i));
        }
    }
}
} // namespace Tintforge
