#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Host/ProceduralKit/Fuzz/PackageFuzzBody.h"
#include "Host/ProceduralKit/ProceduralKit.h"

using namespace ProceduralKit;

namespace
{
// Output 1: checker of two colours; output 2: constant driven by input 10
// ("tint"); output 3: blend of 1 and 2 by input 11 ("mix"); input 12 is
// "$randomseed".
Package KitTestPackage()
{
    Package p;
    Output checker{1, kSubstanceGeneratorChecker, 0, 0, Literals({1, 0, 0, 1, 0, 0, 1, 1, 2})};
    Output tint{2, kSubstanceGeneratorConstant, 0, 0, Literals({0, 0, 0, 1})};
    tint.parameters[0] = Parameter{10, 0, 0.0f};
    tint.parameters[1] = Parameter{10, 1, 0.0f};
    Output blend{3, kSubstanceGeneratorBlend, 1, 2, {Parameter{11, 0, 0.0f}}};
    p.outputs = {checker, tint, blend};
    Input tintInput{10, 1, "tint", {0.2f, 0.4f, 0, 0}, 0.0f, 1.0f, {2, 3}};
    Input mixInput{11, 0, "mix", {0.5f, 0, 0, 0}, 0.0f, 1.0f, {3}};
    Input seed{12, 4, "$randomseed", {0, 0, 0, 0}, 0.0f, 10000.0f, {}};
    p.inputs = {tintInput, mixInput, seed};
    return p;
}

struct KitTestLinker
{
    SubstanceContext* kit = nullptr;
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    KitTestLinker()
    {
        substanceKitClearFailures();
        EXPECT_EQ(kSubstanceOK, substanceContextInit(&kit));
        EXPECT_EQ(kSubstanceOK, substanceLinkerContextInit(&context, kSubstanceLinkerVersion, 19));
        EXPECT_EQ(kSubstanceOK, substanceLinkerHandleInit(&linker, context));
    }
    ~KitTestLinker()
    {
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
        substanceContextRelease(kit);
        substanceKitClearFailures();
    }
    // Selects `outputs`, links and makes a kit handle.
    SubstanceHandle* LinkHandle(std::initializer_list<uint32_t> outputs)
    {
        EXPECT_EQ(kSubstanceOK, substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0));
        for (uint32_t id : outputs)
            EXPECT_EQ(kSubstanceOK, substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, id));
        const void* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(kSubstanceOK, substanceLinkerHandleLink(linker, &data, &size));
        SubstanceHandle* handle = nullptr;
        EXPECT_EQ(kSubstanceOK, substanceHandleInit(&handle, kit, data, size, nullptr));
        return handle;
    }
};

TEST(ProceduralKitPackage, WrittenPackagesReadBackAndEveryTruncationIsRefused)
{
    const std::vector<uint8_t> bytes = WritePackage(KitTestPackage());
    Package read;
    ASSERT_TRUE(ReadPackage(bytes.data(), bytes.size(), read));
    EXPECT_EQ(bytes, WritePackage(read));
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ReadPackage(bytes.data(), size, read)) << size;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadPackage(longer.data(), longer.size(), read));
}

TEST(ProceduralKitPackage, InconsistentPackagesAreRefused)
{
    const std::pair<const char*, std::function<void(Package&)>> cases[] = {
        {"zero output id", [](Package& p) { p.outputs[0].id = 0; }},
        {"repeated output id", [](Package& p) { p.outputs[1].id = 1; }},
        {"unknown generator", [](Package& p) { p.outputs[1].generator = kSubstanceGeneratorCount; }},
        {"parameter count", [](Package& p) { p.outputs[1].parameters.pop_back(); }},
        {"blend of a later output", [](Package& p) { p.outputs[2].sourceB = 3; }},
        {"sources on a constant", [](Package& p) { p.outputs[1].sourceA = 1; }},
        {"component past the fourth", [](Package& p) { p.outputs[1].parameters[0].component = 4; }},
        {"unknown driving input", [](Package& p) { p.outputs[1].parameters[0].input = 99; }},
        {"zero input identifier", [](Package& p) { p.inputs[0].identifier = 0; }},
        {"repeated input identifier", [](Package& p) { p.inputs[1].identifier = 10; }},
    };
    for (const auto& [name, damage] : cases)
    {
        Package p = KitTestPackage();
        damage(p);
        const std::vector<uint8_t> bytes = WritePackage(p);
        Package read;
        EXPECT_FALSE(ReadPackage(bytes.data(), bytes.size(), read)) << name;
    }
    // Counts far beyond the bytes, a wrong magic and version.
    std::vector<uint8_t> bytes = WritePackage(KitTestPackage());
    for (size_t offset : {size_t(8), size_t(0), size_t(4)})
    {
        std::vector<uint8_t> damaged = bytes;
        damaged[offset + 3] ^= 0x7F;
        Package read;
        EXPECT_FALSE(ReadPackage(damaged.data(), damaged.size(), read)) << offset;
    }
}

TEST(ProceduralKitPackage, DamagedBytesNeverCrashTheLinkerOrTheHandle)
{
    const std::vector<uint8_t> bytes = WritePackage(KitTestPackage());
    for (size_t size = 0; size <= bytes.size(); ++size)
        ProceduralKitFuzzOne(bytes.data(), size);
    // Linked data too, damaged the same way.
    KitTestLinker t;
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandleSelectOutputs(t.linker, kSubstanceSelectNone, 0));
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandleSelectOutputs(t.linker, kSubstanceSelectOne, 3));
    const void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandleLink(t.linker, &data, &size));
    const std::vector<uint8_t> linked(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    uint32_t state = 0x2545F491u;
    for (const std::vector<uint8_t>* source : {&bytes, &linked})
        for (int round = 0; round < 2000; ++round)
        {
            std::vector<uint8_t> damaged = *source;
            for (int k = 0; k < 1 + round % 4; ++k)
            {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                damaged[state % damaged.size()] = uint8_t(state >> 24);
            }
            ProceduralKitFuzzOne(damaged.data(), damaged.size());
        }
}

TEST(ProceduralKitLinker, ContextAndCallbackTakeOnlyTheirFixedValues)
{
    SubstanceLinkerContext* context = nullptr;
    EXPECT_NE(kSubstanceOK, substanceLinkerContextInit(&context, 65536, 19));
    ASSERT_EQ(kSubstanceOK, substanceLinkerContextInit(&context, kSubstanceLinkerVersion, 19));
    EXPECT_NE(kSubstanceOK, substanceLinkerContextSetCallback(context, 3, nullptr));
    EXPECT_EQ(kSubstanceOK, substanceLinkerContextSetCallback(context, kSubstanceCallbackCollision, nullptr));
    substanceLinkerContextRelease(context);
}

std::vector<std::array<uint32_t, 3>> g_kitTestCollisions;
void KitTestRecordCollision(void*, uint32_t kind, uint32_t previous, uint32_t renamed)
{
    g_kitTestCollisions.push_back({kind, previous, renamed});
}

TEST(ProceduralKitLinker, ARepeatedPackageGetsNewIdentifiersOneCallEach)
{
    KitTestLinker t;
    g_kitTestCollisions.clear();
    ASSERT_EQ(kSubstanceOK, substanceLinkerContextSetCallback(t.context, 4, KitTestRecordCollision));
    const std::vector<uint8_t> bytes = WritePackage(KitTestPackage());
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    EXPECT_TRUE(g_kitTestCollisions.empty());
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    const std::vector<std::array<uint32_t, 3>> expected = {{0, 1, 4},   {0, 2, 5},   {0, 3, 6},
                                                           {1, 10, 13}, {1, 11, 14}, {1, 12, 15}};
    EXPECT_EQ(expected, g_kitTestCollisions);
    // The copy's blend reads the copy's sources and input: mix 0 gives the
    // copy's checker even when the first copy's mix is 1.
    SubstanceHandle* handle = t.LinkHandle({3, 6});
    const float one[4] = {1, 0, 0, 0}, zero[4] = {0, 0, 0, 0};
    ASSERT_EQ(kSubstanceOK, substanceHandleSetInputValue(handle, 1, one));
    ASSERT_EQ(kSubstanceOK, substanceHandleSetInputValue(handle, 4, zero));
    SubstanceInputDesc desc;
    ASSERT_EQ(kSubstanceOK, substanceHandleGetInputDesc(handle, 4, &desc));
    EXPECT_EQ(14u, desc.identifier);
    EXPECT_STREQ("mix", desc.name);
    std::vector<uint8_t> first, copy;
    ASSERT_EQ(kSubstanceOK, RenderTopLevel(handle, 3, 2, 2, first));
    ASSERT_EQ(kSubstanceOK, RenderTopLevel(handle, 6, 2, 2, copy));
    EXPECT_EQ((std::vector<uint8_t>{51, 102, 0, 255}), std::vector<uint8_t>(first.begin(), first.begin() + 4));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), std::vector<uint8_t>(copy.begin(), copy.begin() + 4));
    substanceHandleRelease(handle);
}

TEST(ProceduralKitLinker, SelectionAndLinkRefuseWhatIsNotThere)
{
    KitTestLinker t;
    const std::vector<uint8_t> bytes = WritePackage(KitTestPackage());
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleSelectOutputs(t.linker, kSubstanceSelectOne, 1))
        << "selection before the reset";
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandleSelectOutputs(t.linker, kSubstanceSelectNone, 0));
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleSelectOutputs(t.linker, kSubstanceSelectOne, 77));
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleSelectOutputs(t.linker, 3, 1));
    const void* data = nullptr;
    size_t size = 0;
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleLink(t.linker, &data, &size)) << "nothing selected";
    SubstanceChannelsShuffle shuffle{};
    shuffle.channels[0].outputId = 77;
    uint32_t id = 0;
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleCreateOutputShuffled(t.linker, &id, 0, 0, 2, &shuffle));
    shuffle.channels[0] = SubstanceChannelSource{1, 4, 0, 0};
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleCreateOutputShuffled(t.linker, &id, 0, 0, 2, &shuffle));
    shuffle = SubstanceChannelsShuffle{{{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}, {1, 3, 0, 0}}, 0};
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleCreateOutputShuffled(t.linker, &id, 3, 0, 2, &shuffle));
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleCreateOutputShuffled(t.linker, &id, 0, 0, 1, &shuffle));
    const int32_t size8[4] = {3, 3, 0, 0};
    EXPECT_NE(kSubstanceOK, substanceLinkerHandleSetConstantInput(t.linker, 99, size8));
}

TEST(ProceduralKitHandle, ConstantInputsAreFixedAndNoLongerDescribed)
{
    KitTestLinker t;
    const std::vector<uint8_t> bytes = WritePackage(KitTestPackage());
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    const int32_t seed[4] = {7, 0, 0, 0};
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandleSetConstantInput(t.linker, 12, seed));
    SubstanceHandle* handle = t.LinkHandle({2});
    SubstanceInputDesc desc;
    ASSERT_EQ(kSubstanceOK, substanceHandleGetInputDesc(handle, 0, &desc));
    EXPECT_EQ(10u, desc.identifier);
    EXPECT_FLOAT_EQ(0.4f, desc.defaultValue[1]);
    ASSERT_EQ(kSubstanceOK, substanceHandleGetInputDesc(handle, 1, &desc));
    EXPECT_EQ(11u, desc.identifier);
    EXPECT_EQ(kSubstanceUnknownId, substanceHandleGetInputDesc(handle, 2, &desc));
    // Only the selected output and what it needs are linked.
    ASSERT_EQ(1u, substanceHandleGetOutputCount(handle));
    std::vector<uint8_t> pixels;
    EXPECT_NE(kSubstanceOK, RenderTopLevel(handle, 1, 2, 2, pixels));
    substanceHandleRelease(handle);
}

TEST(ProceduralKitHandle, RendersGeneratorsWithTheirWholeMipChain)
{
    KitTestLinker t;
    Package p;
    p.outputs = {Output{1, kSubstanceGeneratorGradient, 0, 0, Literals({0, 0, 0, 1, 1, 1, 1, 1, 0})},
                 Output{2, kSubstanceGeneratorNoise, 0, 0, Literals({5, 4})}};
    const std::vector<uint8_t> bytes = WritePackage(p);
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    // RGB from the gradient's red, alpha from the noise scaled into [0.5, 1].
    SubstanceChannelsShuffle shuffle{{{1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 0.5f, 0.5f}}, 1};
    uint32_t rgba = 0, pvrtc = 0;
    ASSERT_EQ(kSubstanceOK,
              substanceLinkerHandleCreateOutputShuffled(t.linker, &rgba, kSubstanceFormatRGBA8, 0, 2, &shuffle));
    ASSERT_EQ(kSubstanceOK,
              substanceLinkerHandleCreateOutputShuffled(t.linker, &pvrtc, kSubstanceFormatPVRTC4, 0, 2, &shuffle));
    EXPECT_EQ(3u, rgba);
    SubstanceHandle* handle = t.LinkHandle({rgba, pvrtc});
    SubstanceImage image;
    ASSERT_EQ(kSubstanceOK, substanceHandleRenderOutput(handle, rgba, 8, 2, 0, &image));
    EXPECT_EQ(4, image.mipCount);
    ASSERT_EQ(size_t((16 + 4 + 2 + 1) * 4), image.pixels.size());
    // Gradient centres (x + 0.5) / 8: 0.0625 -> 16, 0.9375 -> 239; the next
    // level averages pairs of them.
    EXPECT_EQ(16, image.pixels[0]);
    EXPECT_EQ(239, image.pixels[7 * 4]);
    EXPECT_EQ((16 + 48 + 16 + 48 + 2) / 4, image.pixels[16 * 4]);
    for (size_t i = 3; i < 16 * 4; i += 4)
        EXPECT_GE(image.pixels[i], 127);
    // A different size of PVRTC: blocks of at least 2 x 2 per level.
    ASSERT_EQ(kSubstanceOK, substanceHandleRenderOutput(handle, pvrtc, 16, 8, 0, &image));
    EXPECT_EQ(5, image.mipCount);
    EXPECT_EQ(size_t((4 * 2 + 4 + 4 + 4 + 4) * 8), image.pixels.size());
    EXPECT_NE(kSubstanceOK, substanceHandleRenderOutput(handle, pvrtc, 12, 8, 0, &image));
    ASSERT_EQ(kSubstanceOK, substanceHandleRenderOutput(handle, rgba, 4, 4, 2, &image));
    EXPECT_EQ(2, image.mipCount);
    EXPECT_EQ(size_t((16 + 4) * 4), image.pixels.size());
    substanceHandleRelease(handle);
}

TEST(ProceduralKitHandle, SameSeedSameNoiseAndTheRandomSeedInputChangesIt)
{
    KitTestLinker t;
    Package p;
    p.outputs = {Output{1, kSubstanceGeneratorNoise, 0, 0, Literals({5, 4})}};
    p.inputs = {Input{9, 4, "$randomseed", {0, 0, 0, 0}, 0, 100, {1}}};
    const std::vector<uint8_t> bytes = WritePackage(p);
    ASSERT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    SubstanceHandle* handle = t.LinkHandle({1});
    std::vector<uint8_t> a, b, c;
    ASSERT_EQ(kSubstanceOK, RenderTopLevel(handle, 1, 16, 16, a));
    ASSERT_EQ(kSubstanceOK, RenderTopLevel(handle, 1, 16, 16, b));
    EXPECT_EQ(a, b);
    const float seed[4] = {1, 0, 0, 0};
    ASSERT_EQ(kSubstanceOK, substanceHandleSetInputValue(handle, 0, seed));
    ASSERT_EQ(kSubstanceOK, RenderTopLevel(handle, 1, 16, 16, c));
    EXPECT_NE(a, c);
    substanceHandleRelease(handle);
}

TEST(ProceduralKitFailures, AnInjectedCodeFailsTheCallAfterTheSkippedOnes)
{
    KitTestLinker t;
    const std::vector<uint8_t> bytes = WritePackage(KitTestPackage());
    substanceKitFailCall(kSubstanceCallPush, 1, 42);
    EXPECT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    EXPECT_EQ(42, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    EXPECT_EQ(kSubstanceOK, substanceLinkerHandlePushAssemblyMemory(t.linker, bytes.data(), bytes.size()));
    substanceKitFailCall(kSubstanceCallLinkerContextInit, 0, 5);
    SubstanceLinkerContext* context = nullptr;
    EXPECT_EQ(5, substanceLinkerContextInit(&context, kSubstanceLinkerVersion, 19));
    EXPECT_EQ(nullptr, context);
}
} // namespace
