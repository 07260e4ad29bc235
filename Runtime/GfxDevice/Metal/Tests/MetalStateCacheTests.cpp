/*
 * Checks the caches that turn engine state descriptions into shared Metal objects. Equal keys have
 * to return the same object and different keys a new one, and the device's creation counts confirm
 * that repeated requests build nothing. Blend, depth and stencil descriptions first become device
 * records, and pipelines and depth-stencil objects are then looked up by those records. The
 * mapping tables and the fog ring are tested on their own, the ring with frame numbers that say
 * which buffers the GPU may still be reading.
 */
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"

#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"

#include <gtest/gtest.h>

namespace
{
// Members are initialised in the order they are declared, so device has to stay above caches,
// which is built from it.
struct MetalStateCacheFixture
{
    std::shared_ptr<mtl::Device> device = std::make_shared<mtl::Device>();
    MetalStateCaches caches{device};
    std::shared_ptr<mtl::Library> library;
    MetalStateCacheFixture()
    {
        std::string error;
        library = device->newLibraryWithSource("vertex float4 vs() {}\nfragment half4 fs() {}\n", &error);
    }
    // The program pointer of a key is read as a C string here and used as the function name in the
    // small library. The second argument is ignored. The lookup captures this fixture and must not
    // outlive it.
    MetalFunctionLookup Functions()
    {
        return [this](const void* program, int)
        { return library->newFunctionWithName(static_cast<const char*>(program)); };
    }
    // Starting from a zeroed key makes the fields and padding not set here equal in every key, so
    // two keys differ only where a test changes them.
    MetalPipelineKey Key(const DeviceBlendState* blend, uint64_t format = mtl::PixelFormatBGRA8Unorm)
    {
        auto key = MakeZeroedMetalKey<MetalPipelineKey>();
        key.vertexProgram = "vs";
        key.fragmentProgram = "fs";
        key.blend = blend;
        key.colorFormats[0] = format;
        key.sampleCount = 1;
        return key;
    }
};
} // namespace

TEST(MetalStateCache, MappingTables)
{
    const uint32_t topology[] = {3, 4, 3, 1, 2, 0};
    // The table reorders the eleven factors without merging any: each of 0 to 10 occurs once.
    const uint32_t factor[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    // Metal's values are one lower than the engine's, except that 0 maps to 7, always, and so
    // shares a result with 8.
    const uint32_t compare[] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MetalPrimitiveType(i), topology[i]) << i;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(MetalBlendFactor(i), factor[i]) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(MetalCompareFunction(i), compare[i]) << i;
    // Operations 0 to 4 keep their number; those from 5 to 20 fall back to 0, which is add.
    for (int op = 0; op < 21; ++op)
        EXPECT_EQ(MetalBlendOperation(op), op <= 4 ? uint32_t(op) : 0u) << op;
    EXPECT_EQ(MetalCullMode(2), 2u);
    // In Metal 2 is repeat and 0 is clamp to edge, so the two numberings do not run in parallel.
    EXPECT_EQ(MetalAddressMode(0), 2u);
    EXPECT_EQ(MetalAddressMode(1), 0u);
    struct Filter
    {
        int mode;
        uint32_t minMag, mip;
    };
    // Modes 1 and 2 both filter linearly within a level and differ only between levels: 1 takes
    // the nearest level and 2 blends two.
    for (Filter f : {Filter{0, 0, 1}, Filter{1, 1, 1}, Filter{2, 1, 2}})
    {
        // 9 is not a result of any row, so an output the function failed to write would be
        // noticed.
        uint32_t minMag = 9, mip = 9;
        MetalSamplerFilters(f.mode, minMag, mip);
        EXPECT_EQ(minMag, f.minMag) << f.mode;
        EXPECT_EQ(mip, f.mip) << f.mode;
    }
}

TEST(MetalStateCache, EqualDescriptorsShareOneRecordWhateverTheirPadding)
{
    MetalStateCacheFixture f;
    GfxBlendState a;
    GfxBlendState b;
    // Padding bytes do not describe any state. If they reached the key, two equal descriptions
    // could end up as separate records.
    b.padding[1] = 0x5A;
    EXPECT_EQ(f.caches.CreateBlendState(a), f.caches.CreateBlendState(b));
    // The padding still differs, but the check above showed that it has no effect, so the new
    // record comes from the flag alone.
    b.extraFlag = 1;
    EXPECT_NE(f.caches.CreateBlendState(a), f.caches.CreateBlendState(b)) << "the last field takes part in the key";
    GfxDepthState d1, d2;
    d2.padding[0] = 7;
    EXPECT_EQ(f.caches.CreateDepthState(d1), f.caches.CreateDepthState(d2));
    d2.depthFunc = kFuncAlways;
    EXPECT_NE(f.caches.CreateDepthState(d1), f.caches.CreateDepthState(d2));
    GfxStencilState s1, s2;
    s2.padding = 3;
    EXPECT_EQ(f.caches.CreateStencilState(s1), f.caches.CreateStencilState(s2));
    GfxRasterState r;
    EXPECT_EQ(f.caches.CreateRasterState(r), f.caches.CreateRasterState(r));
}

TEST(MetalStateCache, OnePipelinePerDistinctKeyAndBlendingRule)
{
    MetalStateCacheFixture f;
    GfxBlendState opaque;
    GfxBlendState masked; // identity factors, write mask 7: blending must be on for the mask to apply
    masked.renderTargetWriteMask = 7;
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* states[] = {f.caches.CreateBlendState(opaque), f.caches.CreateBlendState(masked),
                                        f.caches.CreateBlendState(alpha)};

    // The second round repeats the keys of the first, so six requests may create only three
    // pipelines.
    for (int round = 0; round < 2; ++round)
        for (const DeviceBlendState* s : states)
            ASSERT_NE(f.caches.GetPipelineState(f.Key(s), 1, f.Functions()), nullptr);
    EXPECT_EQ(f.caches.PipelineCount(), 3u);
    EXPECT_EQ(f.device->createdCount("pipeline"), 3);

    // These lookups hit the cache and are used only to inspect the descriptor that each pipeline
    // was built from.
    auto opaqueDesc = f.caches.GetPipelineState(f.Key(states[0]), 1, f.Functions())->descriptor.colorAttachments[0];
    auto maskedDesc = f.caches.GetPipelineState(f.Key(states[1]), 1, f.Functions())->descriptor.colorAttachments[0];
    auto alphaDesc = f.caches.GetPipelineState(f.Key(states[2]), 1, f.Functions())->descriptor.colorAttachments[0];
    EXPECT_FALSE(opaqueDesc->blendingEnabled);
    EXPECT_TRUE(maskedDesc->blendingEnabled);
    EXPECT_EQ(maskedDesc->writeMask, 7u);
    // Factors one and zero write the source unchanged, so turning blending on for the mask does
    // not alter the colour.
    EXPECT_EQ(maskedDesc->sourceRGBBlendFactor, 1u);
    EXPECT_EQ(maskedDesc->destinationRGBBlendFactor, 0u);
    EXPECT_TRUE(alphaDesc->blendingEnabled);
    // 4 is source alpha and 5 one minus source alpha in Metal's numbering. One check reads the RGB
    // side and the other the alpha side, so both sets of factors are covered.
    EXPECT_EQ(alphaDesc->sourceRGBBlendFactor, 4u);
    EXPECT_EQ(alphaDesc->destinationAlphaBlendFactor, 5u);
    // A target without a pixel format (a dummy surface) never blends.
    EXPECT_FALSE(f.caches.GetPipelineState(f.Key(states[2], 0), 1, f.Functions())
                     ->descriptor.colorAttachments[0]
                     ->blendingEnabled);
}

TEST(MetalStateCache, RefusedPipelineIsCachedAsNone)
{
    MetalStateCacheFixture f;
    // The failure hits one creation only. A second try with the same key would succeed, so the
    // second null below shows that the refusal was remembered.
    f.device->injectFailure(mtl::Failure::PipelineCreation);
    auto key = f.Key(nullptr);
    EXPECT_EQ(f.caches.GetPipelineState(key, 1, f.Functions()), nullptr);
    EXPECT_EQ(f.caches.GetPipelineState(key, 1, f.Functions()), nullptr) << "not tried again";
    // The refusal takes up an entry like a real pipeline does.
    EXPECT_EQ(f.caches.PipelineCount(), 1u);
    // Another sample count makes another key, which is tried afresh and succeeds.
    key.sampleCount = 4;
    EXPECT_NE(f.caches.GetPipelineState(key, 1, f.Functions()), nullptr);
}

TEST(MetalStateCache, DepthStencilObjectsPerKeyWithFaces)
{
    MetalStateCacheFixture f;
    GfxDepthState depth;
    GfxStencilState backOnly;
    // Disabling one face and testing on the other gives the two faces different descriptors, so a
    // swap between them can be seen.
    backOnly.stencilFuncFront = kFuncDisabled;
    backOnly.stencilFuncBack = kFuncEqual;
    backOnly.stencilPassOpBack = kStencilOpReplace;
    backOnly.readMask = 0x0F;
    const DeviceDepthState* d = f.caches.CreateDepthState(depth);
    const DeviceStencilState* s = f.caches.CreateStencilState(backOnly);

    auto first = f.caches.GetDepthStencilState(d, s, false);
    EXPECT_EQ(first->label, "DepthState_#0");
    // A face whose function is disabled gets no stencil descriptor at all.
    EXPECT_EQ(first->descriptor.frontFaceStencil, nullptr);
    ASSERT_NE(first->descriptor.backFaceStencil, nullptr);
    EXPECT_EQ(first->descriptor.backFaceStencil->stencilCompareFunction, 2u);
    EXPECT_EQ(first->descriptor.backFaceStencil->depthStencilPassOperation, 2u);
    EXPECT_EQ(first->descriptor.backFaceStencil->readMask, 0x0Fu);
    // 1 is Metal's less, the comparison of a default depth state.
    EXPECT_EQ(first->descriptor.depthCompareFunction, 1u);
    EXPECT_TRUE(first->descriptor.depthWriteEnabled);

    EXPECT_EQ(f.caches.GetDepthStencilState(d, s, false), first);
    // The inversion flag belongs to the key, so the same two records give a second object. Its
    // front face now holds a descriptor, where the first object had none.
    auto inverted = f.caches.GetDepthStencilState(d, s, true, true);
    EXPECT_NE(inverted, first);
    EXPECT_EQ(inverted->label, "DepthState_#1");
    EXPECT_NE(inverted->descriptor.frontFaceStencil, nullptr)
        << "older systems swap the faces under an inverted projection";
    EXPECT_EQ(f.caches.DepthStencilCount(), 2u);
    EXPECT_EQ(f.device->createdCount("depthStencil"), 2);
}

TEST(MetalStateCache, SamplersPerSamplingParameters)
{
    MetalStateCacheFixture f;
    // The values are filter mode, wrap mode, anisotropy and flags; the first two also make up the
    // label.
    auto a = f.caches.GetSamplerState({2, 1, 0, 1});
    EXPECT_EQ(a->label, "Sampler_flt2_wrap1");
    EXPECT_EQ(a->descriptor.mipFilter, 2u);
    EXPECT_EQ(a->descriptor.sAddressMode, 0u);
    EXPECT_EQ(f.caches.GetSamplerState({2, 1, 0, 1}), a);
    auto aniso = f.caches.GetSamplerState({1, 0, 200, 1});
    // The request for 200 is cut to 16, the highest anisotropy Metal accepts.
    EXPECT_EQ(aniso->descriptor.maxAnisotropy, 16u);
    EXPECT_EQ(aniso->descriptor.rAddressMode, 2u);
    EXPECT_NE(f.caches.GetSamplerState({2, 1, 0, 0}), a) << "flags are part of the key";
    // Four requests, one of them a repeat, create three samplers.
    EXPECT_EQ(f.device->createdCount("sampler"), 3);
}

TEST(MetalStateCache, FogRingOffsetsValuesAndFencing)
{
    auto device = std::make_shared<mtl::Device>();
    MetalFogRing ring(device);
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    fog.start = 10.0f;
    fog.end = 20.0f;
    fog.density = 0.5f;
    ASSERT_TRUE(ring.Write(fog, 1, 0));
    // A record takes 32 bytes and the offset moves on before writing, so the first record lands at
    // 32 and not at 0.
    EXPECT_EQ(ring.Offset(), 32u);
    const float* at = reinterpret_cast<const float*>(ring.Buffer()->contents() + 32);
    // The shader uses exp2, so the density is scaled to give a base-e curve. 1.2011224 is the
    // square root of 1 / ln 2, for the squared mode, and 1.442695 is 1 / ln 2, for the plain one.
    EXPECT_FLOAT_EQ(at[0], 0.5f * 1.2011224f);
    EXPECT_FLOAT_EQ(at[1], 0.5f * 1.442695f);
    // Linear fog is z * distance + w with z = -1 / (20 - 10) = -0.1 and w = 20 / 10 = 2. That
    // gives 1 at distance 10 and 0 at distance 20.
    EXPECT_FLOAT_EQ(at[2], -0.1f);
    EXPECT_FLOAT_EQ(at[3], 2.0f);
    // The colour follows the four floats, 16 bytes into the record, as half floats; index 1 is
    // green.
    const uint16_t* color = reinterpret_cast<const uint16_t*>(ring.Buffer()->contents() + 48);
    EXPECT_EQ(color[1], FloatToHalfThroughTable(0.5f));
    EXPECT_FALSE(ring.Write(fog, 1, 0)) << "unchanged values are not written again";

    // Start equal to end: no scale.
    fog.end = fog.start;
    ASSERT_TRUE(ring.Write(fog, 1, 0));
    // Equal bounds would divide by zero, so both linear terms are written as 0.
    EXPECT_EQ(ring.Params()[2], 0.0f);
    EXPECT_EQ(ring.Params()[3], 0.0f);

    // The 1024th distinct setting lands at 0; in a frame still in flight it
    // goes to a second buffer instead of over the first.
    auto firstBuffer = ring.Buffer();
    // Two records are written already, so i is the number of the current write. At 1024 the offset
    // is 1024 * 32, the size of the ring, and wraps to 0. Each density is new, otherwise the write
    // would be skipped.
    for (int i = 3; i <= 1024; ++i)
    {
        fog.density = float(i);
        ASSERT_TRUE(ring.Write(fog, 1, 0));
    }
    EXPECT_EQ(ring.Offset(), 0u);
    EXPECT_NE(ring.Buffer(), firstBuffer);
    EXPECT_EQ(ring.BufferCount(), 2u);

    // Once frame 1 is complete, wrapping reuses the first buffer.
    for (int i = 0; i < 1024; ++i)
    {
        // Starting at 2000 keeps these densities apart from those of the loop above, so all 1024
        // writes count and the ring goes round exactly once more.
        fog.density = float(2000 + i);
        ASSERT_TRUE(ring.Write(fog, 2, 1));
    }
    EXPECT_EQ(ring.Offset(), 0u);
    EXPECT_EQ(ring.Buffer(), firstBuffer);
    EXPECT_EQ(ring.BufferCount(), 2u);
}
