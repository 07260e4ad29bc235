/*
 * Translates engine render-state numbers into Metal values and builds Metal state objects, each
 * stored in a map under a byte-compared key. The Create functions turn equal state structs into
 * one shared record, whose address then becomes part of a pipeline or depth-stencil key. So a
 * state is created first, its pointer goes into a key, and the Get functions return a stored
 * object or build one through m_Device. Separately, MetalFogRing turns fog settings into shader
 * constants and writes them at a moving offset, using frame numbers to pick a buffer when the
 * offset starts over.
 */
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"

#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

uint32_t MetalPrimitiveType(int topology)
{
    static const uint32_t table[] = {mtl::PrimitiveTypeTriangle,  mtl::PrimitiveTypeTriangleStrip,
                                     mtl::PrimitiveTypeTriangle,  mtl::PrimitiveTypeLine,
                                     mtl::PrimitiveTypeLineStrip, mtl::PrimitiveTypePoint};
    return topology >= 0 && topology < 6 ? table[topology] : mtl::PrimitiveTypeTriangle;
}

uint32_t MetalBlendOperation(int op)
{
    return op >= 0 && op <= 4 ? uint32_t(op) : 0u;
}

// The two numberings differ, so each factor goes through the table: 2 becomes 6 and 10 becomes 5.
// A factor outside 0 to 10 becomes 1.
uint32_t MetalBlendFactor(int factor)
{
    static const uint32_t table[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return factor >= 0 && factor < 11 ? table[factor] : 1u;
}

// Values 1 to 8 map to one less, so 4 becomes 3. 0 and out-of-range values give 7, Metal's
// always-pass comparison.
uint32_t MetalCompareFunction(int func)
{
    static const uint32_t table[] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return func >= 0 && func < 9 ? table[func] : 7u;
}

uint32_t MetalStencilOperation(int op)
{
    return op >= 0 && op < 8 ? uint32_t(op) : 0u;
}

uint32_t MetalCullMode(int cull)
{
    return cull >= 0 && cull <= 2 ? uint32_t(cull) : 0u;
}

void MetalSamplerFilters(int filterMode, uint32_t& minMag, uint32_t& mip)
{
    minMag = filterMode == 0 ? 0u : 1u;
    mip = filterMode == 2 ? 2u : 1u;
}

uint32_t MetalAddressMode(int wrapMode)
{
    return wrapMode == 0 ? 2u : 0u;
}

MetalStateCaches::MetalStateCaches(std::shared_ptr<mtl::Device> device)
    : m_Device(std::move(device))
{
}

// Returns the one record for a state, making it on first use. Records are never erased, so equal
// states give equal, lasting pointers; MetalPipelineKey and MetalDepthStencilKey depend on that
// when they compare addresses instead of contents.
template <typename Source, typename Device>
const Device* MetalStateCaches::Intern(std::map<Source, std::unique_ptr<Device>, MetalKeyLess<Source>>& cache,
                                       const Source& state)
{
    // The caller's padding bytes are not trusted: the key is rebuilt zeroed.
    Source key = MakeZeroedMetalKey<Source>();
    std::memcpy(static_cast<void*>(&key), &state, sizeof key);
    auto it = cache.find(key);
    if (it == cache.end())
    {
        auto record = std::make_unique<Device>();
        record->sourceState = key;
        it = cache.emplace(key, std::move(record)).first;
    }
    return it->second.get();
}

const DeviceBlendState* MetalStateCaches::CreateBlendState(const GfxBlendState& state)
{
    GfxBlendState clean = state;
    // The map compares whole structs byte by byte, so leftover values here would give one blend
    // state two records, and in turn two pipelines.
    std::fill(std::begin(clean.padding), std::end(clean.padding), uint8_t(0));
    return Intern(m_Blend, clean);
}

const DeviceDepthState* MetalStateCaches::CreateDepthState(const GfxDepthState& state)
{
    GfxDepthState clean = state;
    std::fill(std::begin(clean.padding), std::end(clean.padding), uint8_t(0));
    return Intern(m_Depth, clean);
}

const DeviceStencilState* MetalStateCaches::CreateStencilState(const GfxStencilState& state)
{
    GfxStencilState clean = state;
    clean.padding = 0;
    return Intern(m_Stencil, clean);
}

const DeviceRasterState* MetalStateCaches::CreateRasterState(const GfxRasterState& state)
{
    return Intern(m_Raster, state);
}

// The key alone decides a hit: colorTargetCount and functions are read only while building, so
// callers must keep them consistent for equal keys. depthWrite and hasStencil are not read here,
// yet they still separate pipelines.
std::shared_ptr<mtl::RenderPipelineState> MetalStateCaches::GetPipelineState(const MetalPipelineKey& key,
                                                                             int colorTargetCount,
                                                                             const MetalFunctionLookup& functions)
{
    auto it = m_Pipelines.find(key);
    if (it != m_Pipelines.end())
        return it->second;

    mtl::RenderPipelineDescriptor desc;
    desc.depthAttachmentPixelFormat = mtl::PixelFormat(key.depthFormat);
    desc.stencilAttachmentPixelFormat = mtl::PixelFormat(key.stencilFormat);
    desc.sampleCount = uint32_t(std::max(1, key.sampleCount));
    for (int i = 0; i < std::min(colorTargetCount, 4); ++i)
    {
        auto& color = desc.colorAttachments[i];
        color->pixelFormat = mtl::PixelFormat(key.colorFormats[i]);
        if (!key.blend || key.colorFormats[i] == 0)
            continue;
        const GfxBlendState& b = key.blend->sourceState;
        // One times the source plus zero times the target is the source itself: 0.3 over 0.8 gives
        // 0.3 * 1 + 0.8 * 0 = 0.3, so blending can stay off. The mask must be full as well,
        // because writeMask is set only further down; with mask 7 the same factors carry on to
        // that code.
        bool identity = b.srcBlend == kBlendOne && b.srcBlendAlpha == kBlendOne && b.dstBlend == kBlendZero &&
                        b.dstBlendAlpha == kBlendZero && b.blendOp == kBlendOpAdd && b.blendOpAlpha == kBlendOpAdd &&
                        b.renderTargetWriteMask == 15;
        if (identity)
            continue;
        color->blendingEnabled = true;
        color->rgbBlendOperation = MetalBlendOperation(b.blendOp);
        color->alphaBlendOperation = MetalBlendOperation(b.blendOpAlpha);
        color->sourceRGBBlendFactor = MetalBlendFactor(b.srcBlend);
        color->destinationRGBBlendFactor = MetalBlendFactor(b.dstBlend);
        color->sourceAlphaBlendFactor = MetalBlendFactor(b.srcBlendAlpha);
        color->destinationAlphaBlendFactor = MetalBlendFactor(b.dstBlendAlpha);
        color->writeMask = uint32_t(b.renderTargetWriteMask);
    }
    if (functions)
    {
        desc.vertexFunction = functions(key.vertexProgram, key.fogVariant);
        desc.fragmentFunction = functions(key.fragmentProgram, key.fogVariant);
    }
    if (key.vertexDescriptor)
        desc.vertexDescriptor = key.vertexDescriptor->descriptor;
    std::string error;
    auto state = m_Device->newRenderPipelineStateWithDescriptor(desc, &error);
    if (!state)
        std::printf("Metal: Error creating pipeline state: %s\n%s\n", error.c_str(), "");
    m_Pipelines.emplace(key, state);
    return state;
}

// The key holds addresses, so both states should come from the Create functions. olderSystem is
// not part of the key: the first call for a key fixes whether its faces are swapped, so the flag
// has to stay the same while the caches live.
std::shared_ptr<mtl::DepthStencilState> MetalStateCaches::GetDepthStencilState(const DeviceDepthState* depth,
                                                                               const DeviceStencilState* stencil,
                                                                               bool inverted, bool olderSystem)
{
    // A single byte after two pointers leaves padding at the end of the struct, and the map
    // compares that too.
    auto key = MakeZeroedMetalKey<MetalDepthStencilKey>();
    key.depth = depth;
    key.stencil = stencil;
    key.invertedProjection = inverted ? 1 : 0;
    auto it = m_DepthStencils.find(key);
    if (it != m_DepthStencils.end())
        return it->second;

    auto face = [](const GfxStencilState& s, int func, int fail, int zfail, int pass)
    {
        auto d = std::make_shared<mtl::StencilDescriptor>();
        d->stencilCompareFunction = MetalCompareFunction(func);
        d->stencilFailureOperation = MetalStencilOperation(fail);
        d->depthFailureOperation = MetalStencilOperation(zfail);
        d->depthStencilPassOperation = MetalStencilOperation(pass);
        d->readMask = s.readMask;
        d->writeMask = s.writeMask;
        return d;
    };
    std::shared_ptr<mtl::StencilDescriptor> front, back;
    if (stencil && stencil->sourceState.stencilFuncFront != kFuncDisabled)
    {
        const GfxStencilState& s = stencil->sourceState;
        front = face(s, s.stencilFuncFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpFront);
    }
    if (stencil && stencil->sourceState.stencilFuncBack != kFuncDisabled)
    {
        const GfxStencilState& s = stencil->sourceState;
        back = face(s, s.stencilFuncBack, s.stencilFailOpBack, s.stencilZFailOpBack, s.stencilPassOpBack);
    }
    mtl::DepthStencilDescriptor desc;
    // With no depth state every fragment passes the depth test and none writes depth.
    desc.depthCompareFunction = MetalCompareFunction(depth ? depth->sourceState.depthFunc : kFuncAlways);
    desc.depthWriteEnabled = depth && depth->sourceState.depthWrite;
    if (olderSystem && inverted)
        std::swap(front, back);
    desc.frontFaceStencil = front;
    desc.backFaceStencil = back;
    auto state = m_Device->newDepthStencilStateWithDescriptor(desc);
    char label[32];
    std::snprintf(label, sizeof label, "DepthState_#%i", int(m_DepthStencils.size()));
    state->label = label;
    m_DepthStencils.emplace(key, state);
    return state;
}

// flags takes part in the key but not in the descriptor, so textures that differ only in their
// mipmap flag get separate samplers with the same settings.
std::shared_ptr<mtl::SamplerState> MetalStateCaches::GetSamplerState(const MetalSamplerKey& key)
{
    auto it = m_Samplers.find(key);
    if (it != m_Samplers.end())
        return it->second;
    mtl::SamplerDescriptor desc;
    uint32_t minMag = 0, mip = 0;
    MetalSamplerFilters(key.filterMode, minMag, mip);
    desc.minFilter = desc.magFilter = minMag;
    desc.mipFilter = mip;
    // 0 leaves the descriptor's own default. Metal accepts 1 to 16, so 200 becomes 16.
    if (key.anisotropy != 0)
        desc.maxAnisotropy = std::min<uint32_t>(key.anisotropy, 16);
    desc.rAddressMode = desc.tAddressMode = desc.sAddressMode = MetalAddressMode(key.wrapMode);
    auto state = m_Device->newSamplerStateWithDescriptor(desc);
    char label[48];
    std::snprintf(label, sizeof label, "Sampler_flt%i_wrap%i", int(key.filterMode), int(key.wrapMode));
    state->label = label;
    m_Samplers.emplace(key, state);
    return state;
}

MetalFogRing::MetalFogRing(std::shared_ptr<mtl::Device> device)
    : m_Device(std::move(device))
{
    Slot slot;
    slot.buffer = m_Device->newBufferWithLength(kBufferSize);
    if (slot.buffer)
        slot.buffer->label = "FogConstantBuffer";
    // Added even when the allocation fails, so m_Buffers is never empty and Buffer() can index it;
    // Write() checks the pointer.
    m_Buffers.push_back(slot);
    // The first two values Write() compares are one density times different factors, so they
    // cannot both be -1 and the first call is never taken as unchanged.
    std::fill(std::begin(m_Last), std::end(m_Last), -1.0f);
}

// Returns false in two cases: the values match the last write, or no buffer could be had.
bool MetalFogRing::Write(const GfxFogParams& fog, uint32_t frameIndex, uint32_t completedFrameIndex)
{
    float range = fog.end - fog.start;
    float scale = fog.mode == kFogLinear && std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
    float values[8] = {fog.density * 1.2011224f,
                       fog.density * 1.442695f,
                       0.0f,
                       0.0f,
                       fog.color.r,
                       fog.color.g,
                       fog.color.b,
                       fog.color.a};
    // Gives (end - d) / (end - start) as d * values[2] + values[3]. With start 10 and end 60 the
    // scale is 0.02 and the pair is -0.02 and 1.2: distance 10 gives 1, distance 60 gives 0.
    if (fog.mode == kFogLinear)
    {
        values[2] = -scale;
        values[3] = fog.end * scale;
    }
    if (std::memcmp(values, m_Last, sizeof values) == 0)
        return false;

    // Moves on before writing, so the first block lands at 32. Offset 0 is used after a wrap:
    // 32736 + 32 = 32768 starts over.
    uint32_t next = m_Offset + kStride;
    if (next >= kBufferSize)
    {
        next = 0;
        // Starting over in a buffer whose values a frame in flight may still
        // read would change its fog: take a buffer no such frame uses.
        auto busy = [&](const Slot& s) { return s.used && int32_t(s.lastFrame - completedFrameIndex) > 0; };
        // The frame difference is read as signed so that it survives counter wrap: last frame 3
        // and completed frame 0xFFFFFFFE differ by 5, so the buffer is busy. An idle current
        // buffer is simply reused from its start.
        if (busy(m_Buffers[m_Current]))
        {
            auto freeSlot = std::find_if(m_Buffers.begin(), m_Buffers.end(), [&](const Slot& s) { return !busy(s); });
            if (freeSlot == m_Buffers.end())
            {
                Slot slot;
                slot.buffer = m_Device->newBufferWithLength(kBufferSize);
                // Leaves before m_Offset, m_Current and m_Last change, so the next call with these
                // values tries again.
                if (!slot.buffer)
                    return false;
                slot.buffer->label = "FogConstantBuffer";
                m_Buffers.push_back(slot);
                freeSlot = m_Buffers.end() - 1;
            }
            m_Current = size_t(freeSlot - m_Buffers.begin());
        }
    }
    m_Offset = next;
    Slot& slot = m_Buffers[m_Current];
    if (!slot.buffer)
        return false;
    slot.used = true;
    slot.lastFrame = frameIndex;
    // Remembered only once a buffer is there; otherwise values that were not written would look
    // unchanged next time.
    std::memcpy(m_Last, values, sizeof values);
    uint8_t* at = slot.buffer->contents() + m_Offset;
    std::memcpy(at, values, 16);
    uint16_t halves[4];
    for (int i = 0; i < 4; ++i)
        halves[i] = FloatToHalfThroughTable(values[4 + i]);
    std::memcpy(at + 16, halves, sizeof halves);
    return true;
}
