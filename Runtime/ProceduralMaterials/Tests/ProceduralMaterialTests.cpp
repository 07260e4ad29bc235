/*
 * Checks procedural materials from input values through packing and generation to the bytes that
 * reach a recording device. Where the order matters, a test drives the system by hand:
 * RunWorkerTurn loads and generates on the calling thread, Update then uploads the results, and
 * LastUpload shows what arrived. Other tests start the real worker and have to poll or wait for
 * it. Failures are injected through the kit's call hooks or a cut package, and call counters show
 * whether work was repeated. Several tests edit the system's lists directly, without their locks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ProceduralMaterials/ProceduralPacking.h"
#include "Runtime/ProceduralMaterials/Tests/ProceduralTestFixture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace
{
using ProceduralTestFixture::UploadRecord;

// Components left out are zero, so Value(9.0f) stands for 9, 0, 0, 0.
SubstanceInputValue Value(float a, float b = 0, float c = 0, float d = 0)
{
    SubstanceInputValue v;
    v.scalar[0] = a;
    v.scalar[1] = b;
    v.scalar[2] = c;
    v.scalar[3] = d;
    return v;
}

// The kit's own render of a material's texture, for comparison with what
// reached the device.
SubstanceImage RenderDirectly(ProceduralMaterial& material, ProceduralTexture& texture)
{
    SubstanceImage image;
    // The material must be linked already, since its linked data is used unchecked. Width and
    // height are exponents: 4 asks for 16 pixels. A failed render is reported, but the image is
    // still returned.
    EXPECT_EQ(kSubstanceOK, substanceHandleRenderOutput(material.GetLinkedData()->handle, texture.GetLinkedOutputID(),
                                                        1 << material.m_Width, 1 << material.m_Height, 0, &image));
    return image;
}

bool LogsContain(const std::string& text)
{
    for (const std::string& message : ProceduralLogs())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(ProceduralInputs, ValuesAreCheckedByKindClampingAndEnumeration)
{
    struct Case
    {
        const char* what;
        int type, internalType;
        uint32_t flags;
        float minimum, maximum, given, stored;
        bool enumerated;
    } cases[] = {
        {"enumeration, not an item", 7, 4, 0, 0, 0, 3.9f, 2.0f, true},
        {"enumeration, truncates to an item", 7, 4, 0, 0, 0, 5.7f, 5.7f, true},
        {"clamped integer above", 1, 4, kSubstanceInputClamp, 0, 10, 10.6f, 10.0f, false},
        {"clamped integer below", 1, 4, kSubstanceInputClamp, 0, 10, -0.6f, 0.0f, false},
        {"unclamped integer rounds", 1, 8, 0, 0, 0, 2.5f, 3.0f, false},
        {"float stays", 1, 0, 0, 0, 0, 2.5f, 2.5f, false},
        {"clamped float, minimum wins", 1, 0, kSubstanceInputClamp, 1, 0, 0.5f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SubstanceInput input;
        input.type = c.type;
        input.internalType = c.internalType;
        input.flags = c.flags;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        if (c.enumerated)
            input.enumValues = {SubstanceEnumItem{2, "two"}, SubstanceEnumItem{5, "five"}};
        EXPECT_FLOAT_EQ(c.stored, CheckSubstanceInputValue(input, Value(c.given)).scalar[0]) << c.what;
    }
}

TEST_F(ProceduralTest, ApplyingAValueSetsAlteredOnlyWhenItChangesAndNeverForTypesWithoutComponents)
{
    SubstanceArchive& package = MakePackage();
    ProceduralMaterial& material = MakeMaterial(package, {&MakeTexture(1, 1)}, 4);
    SubstanceInput& tint = *material.FindInput("tint");
    // Starts without flags, so an altered bit seen later can only come from applying a value.
    tint.flags = 0;
    // These are the values the tint already holds, so neither the input nor the material may be
    // marked.
    ProceduralMaterial::ApplyInputValue(material, "tint", Value(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(0u, tint.flags & kSubstanceInputAltered);
    EXPECT_EQ(0u, material.GetFlags() & kProceduralChangedSinceLoad);
    ProceduralMaterial::ApplyInputValue(material, "tint", Value(0.3f, 0.4f, 0.6f, 1.0f));
    EXPECT_NE(0u, tint.flags & kSubstanceInputAltered);
    EXPECT_NE(0u, material.GetFlags() & kProceduralChangedSinceLoad) << "loading behaviour 4";
    // For these internal types the 9 is ignored and the 0.3 applied before stays in place.
    for (int internalType : {5, 6, 7, 11})
    {
        tint.internalType = internalType;
        ProceduralMaterial::ApplyInputValue(material, "tint", Value(9.0f));
        EXPECT_FLOAT_EQ(0.3f, tint.value.scalar[0]) << internalType;
    }
    // A texture input is altered every time, even with the same id.
    tint.type = kSubstanceInputTypeTexture;
    tint.flags = 0;
    SubstanceInputValue texture;
    // Hands in the id the input already holds. The internal type is still 11 from the loop, so
    // being a texture input is what counts here.
    texture.textureID = tint.value.texture.GetInstanceID();
    ProceduralMaterial::ApplyInputValue(material, "tint", texture);
    EXPECT_NE(0u, tint.flags & kSubstanceInputAltered);
}

TEST_F(ProceduralTest, TimeRebuildsAtTheUpdateRateAndWheneverTimeGoesBack)
{
    SubstanceArchive& package = MakePackage();
    ProceduralMaterial& material = MakeMaterial(package, {&MakeTexture(1, 1)}, 2);
    SubstanceInput time;
    time.name = "$time";
    material.m_Inputs.push_back(time);
    System().m_LoadList.clear();
    // The steps follow one another and each is measured from the last rebuild. 0.03 is too soon
    // after 0 and 0.05 is late enough; 0.06 is only 0.01 after that rebuild. 0.01 lies before it,
    // so it rebuilds at once however small the difference.
    struct Step
    {
        float time;
        bool rebuilds;
    } steps[] = {{0.00f, false}, {0.03f, false}, {0.05f, true}, {0.06f, false}, {0.01f, true}};
    for (const Step& step : steps)
    {
        // Emptied before each step, so one entry afterwards means that this very step asked for a
        // rebuild. Touching the list without its lock requires that the worker thread is not
        // running.
        System().m_LoadList.clear();
        ProceduralMaterial::UpdateAnimation(material, step.time);
        // Without a kit handle a rebuild asks for loading and the value lands at once.
        EXPECT_EQ(step.rebuilds, System().m_LoadList.size() == 1) << step.time;
        if (step.rebuilds)
        {
            EXPECT_FLOAT_EQ(step.time, material.FindInput("$time")->value.scalar[0]);
        }
    }
}

TEST_F(ProceduralTest, MaterialFlagsOnReadWriteAndClone)
{
    SubstanceArchive& package = MakePackage();
    ProceduralMaterial& material = MakeMaterial(package, {&MakeTexture(1, 1)}, 2, 0, "mat");
    // Leaves the name empty in the written data, so that reading has to fall back to the object's
    // name.
    material.m_PrototypeName.clear();
    // The two extra bits go at different moments: 0x10000 is cleared on the material by writing
    // it, while 0x1 survives the write and is missing only from the object read back.
    material.SetFlags(0x10001 | kProceduralFixedSizeAndSeed);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(material, bytes);
    EXPECT_EQ(0x1u | kProceduralFixedSizeAndSeed, material.GetFlags()) << "writing forgets changed-since-load";
    ProceduralMaterial& read = Make<ProceduralMaterial>("read back");
    ASSERT_TRUE(ReadObjectFromVector(read, bytes));
    EXPECT_EQ(uint32_t(kProceduralFixedSizeAndSeed), read.GetFlags());
    EXPECT_EQ("mat", read.m_PrototypeName) << "an empty prototype name becomes the object's name";
    ProceduralMaterial* clone = ProceduralMaterial::Clone(material);
    // Clone does not go through Make, so its id has to be added to the fixture's list by hand.
    m_Objects.push_back(clone->GetInstanceID());
    // A clone loses the fixed size and seed flag its source still has, and gains both bits of
    // 0x88.
    EXPECT_EQ(0u, clone->GetFlags() & kProceduralFixedSizeAndSeed);
    EXPECT_EQ(0x88u, clone->GetFlags() & 0x88u);
}

TEST_F(ProceduralTest, ThePackageMaterialAndTextureRoundTripByteForByte)
{
    SubstanceArchive& package = MakePackage();
    ProceduralTexture& texture = MakeTexture(2, 3);
    // The fields below get unusual values because a field that serialization forgets would go
    // unnoticed if it still held its default.
    texture.m_AlphaSource = 7;
    texture.m_BakedParameters = ProceduralTextureParameters{2, 1, 1, kTexFormatRGBA32};
    ProceduralMaterial& material = MakeMaterial(package, {&texture}, 2, 0, "mat");
    SubstanceInput& tint = *material.FindInput("tint");
    tint.componentLabels = {"r", "g"};
    // Deliberately unsorted: the order of the list has to survive the round trip too.
    tint.alteredTexturesUID = {3, 1};
    tint.enumValues = {SubstanceEnumItem{4, "four"}};
    material.m_Hash.bytes[15] = 0xAB;
    for (Object* object : std::initializer_list<Object*>{&package, &material, &texture})
    {
        // The copy starts as a blank object of the same class. Comparing its own output with the
        // first bytes covers reading and writing together, without a comparison for every field.
        std::vector<uint8_t> bytes, again;
        WriteObjectToVector(*object, bytes);
        Object* copy = Object::CreateObjectOfClass(object->GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(copy->GetInstanceID());
        ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
        WriteObjectToVector(*copy, again);
        EXPECT_EQ(bytes, again) << object->GetClassID();
    }
}

TEST_F(ProceduralTest, TextureUploadStates)
{
    ProceduralTexture& placeholder = MakeTexture(1, 7);
    EXPECT_EQ(kProceduralUploadPlaceholder, placeholder.GetUploadState());
    const UploadRecord* blue = LastUpload(placeholder);
    ASSERT_NE(nullptr, blue);
    EXPECT_EQ(kTexFormatARGB32, blue->format);
    // In ARGB order these bytes are alpha 255, red 0, green 0, blue 255: one opaque blue pixel.
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}), blue->bytes);

    // Format 7 is read back as 0, which resolves to PVRTC RGBA 4.
    std::vector<uint8_t> bytes;
    WriteObjectToVector(placeholder, bytes);
    ProceduralTexture& read = Make<ProceduralTexture>();
    ASSERT_TRUE(ReadObjectFromVector(read, bytes));
    EXPECT_EQ(0, read.m_Format);
    read.ResolveFormat();
    EXPECT_EQ(kTexFormatPVRTC_RGBA4, read.GetResolvedFormat());
    EXPECT_EQ(kTexFormatPVRTC_RGB4, ProceduralOutputFormatToTextureFormat(2));

    ProceduralTexture& baked = Make<ProceduralTexture>();
    // Eight bytes are exactly one level of 2 x 1 pixels at four bytes each, matching the
    // parameters on the next line.
    baked.m_BakedData = {1, 2, 3, 4, 5, 6, 7, 8};
    baked.m_BakedParameters = ProceduralTextureParameters{2, 1, 1, kTexFormatRGBA32};
    baked.SetUsageMode(3);
    baked.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(kProceduralUploadBaked, baked.GetUploadState());
    EXPECT_TRUE(baked.m_BakedData.empty()) << "the baked bytes are dropped after their upload";
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}), LastUpload(baked)->bytes);
    // The mode was set to 3 above and reads as 4 once the texture is awake.
    EXPECT_EQ(4, baked.GetUsageMode());

    // Generated images: 256 x 64 with the full chain has 9 levels; the same
    // parameters again reuse the device texture.
    ProceduralTexture& generated = MakeTexture(1, 1);
    // Bit 0 of the upload flags tells that a new device texture was made: set for the first image,
    // clear for the second of equal size.
    for (uint32_t expectedFlags : {1u, 0u})
    {
        SubstanceGeneratedImage image;
        image.width = 256;
        image.height = 64;
        // The level count is left unset here; the upload works it out and writes it back into the
        // image, which is why the image is checked afterwards as well.
        image.pixels.assign(size_t(ComputeFullMipChainSize(256, 64, kTexFormatRGBA32)), 7);
        generated.UploadGeneratedData(image);
        EXPECT_EQ(9, image.mipCount);
        const UploadRecord* upload = LastUpload(generated);
        EXPECT_EQ(9, upload->mipCount);
        EXPECT_EQ(expectedFlags, upload->flags & 1u);
        EXPECT_EQ(kProceduralUploadGenerated, generated.GetUploadState());
    }
}

// An update takes one result and then up to kIntegrationLimit more, so 1 + 40 = 41. With 41 queued
// the list is empty after one update, with 42 a single result waits for the second.
TEST_F(ProceduralTest, AnUpdateIntegratesFortyOneResultsAndLeavesTheNextForTheFollowingOne)
{
    ProceduralTexture& texture = MakeTexture(1, 1);
    for (int count : {41, 42})
    {
        Device().uploads.clear();
        for (int i = 0; i < count; ++i)
        {
            // The request has no material, so integration must cope with null there. The test
            // keeps no pointer after appending it: from then on the request is the system's.
            auto* request = new SubstanceRequest();
            request->outputs[&texture].width = 1;
            request->outputs[&texture].height = 1;
            request->outputs[&texture].pixels = {uint8_t(i), 0, 0, 255};
            System().AppendResultForTests(request);
        }
        System().Update(false);
        // All results name the same texture and still count one by one; they are not merged into a
        // single upload.
        EXPECT_EQ(41u, Device().uploads.size()) << count;
        // m_Results is the sentinel, so being in a list means that the list has entries.
        EXPECT_EQ(count == 42, System().m_Results.IsInList()) << count;
        System().Update(false);
        EXPECT_FALSE(System().m_Results.IsInList());
    }
    // Nothing left: an update posts nothing and integrates nothing.
    Device().uploads.clear();
    // Compared with the count after the idle update, to show that the worker is not woken without
    // work.
    const int posts = System().GetWakePostCount();
    System().Update(false);
    EXPECT_EQ(posts, System().GetWakePostCount());
    EXPECT_TRUE(Device().uploads.empty());
}

TEST_F(ProceduralTest, LoadingIdsAndWaitingForTheCurrentLoad)
{
    SubstanceArchive& package = MakePackage();
    // A material of an earlier load does not hold up the current one.
    ProceduralMaterial& earlier = MakeMaterial(package, {&MakeTexture(1, 1)}, 1);
    ASSERT_EQ(1u, System().m_LoadList.size());
    // The first material was listed under the old loading id. Raising the id turns it into a
    // leftover of an earlier load, though it stays in the list.
    System().BeginLoadingOperation();
    EXPECT_TRUE(System().IsCurrentLoadDone());
    ProceduralMaterial& current = MakeMaterial(package, {&MakeTexture(1, 1)}, 1);
    EXPECT_FALSE(System().IsCurrentLoadDone());
    System().RemoveMaterial(current);
    EXPECT_TRUE(System().IsCurrentLoadDone());
    // Removing again changes nothing.
    System().RemoveMaterial(current);
    // The entry that remains is the earlier material's; removing the current one twice must not
    // touch it.
    EXPECT_EQ(1u, System().m_LoadList.size());
    (void)earlier;

    // A wait whose total stays zero reports everything done.
    System().m_LoadList.clear();
    ProceduralMaterial& pending = MakeMaterial(package, {&MakeTexture(1, 1)}, 2);
    System().m_LoadList.clear();
    // With no linked data and an empty load list, the pending request adds nothing to the total.
    // The wait still has to return and not block on it.
    pending.SetLinkedData(nullptr);
    auto* request = new SubstanceRequest();
    request->material = &pending;
    request->InsertBefore(System().m_Pending);
    float output = -1.0f;
    SubstanceLoadProgress progress{&output, 0.5f, 0.0f, 0.0f};
    System().WaitForCurrentLoad(&progress);
    // The full 1 is reported although the weight is 0.5, and the initial -1 shows that the output
    // was really written.
    EXPECT_FLOAT_EQ(1.0f, output);
}

TEST_F(ProceduralTest, TheLoadingIdIsSafeToBumpFromAnotherThread)
{
    std::thread preload(
        [&]
        {
            for (int i = 0; i < 1000; ++i)
                System().BeginLoadingOperation();
        });
    // The id only grows while the other thread runs, so this loop ends once all 1000 steps are
    // visible. It counts on a system whose id starts at 0.
    int seen = 0;
    while (seen < 1000)
        seen = std::max(seen, System().GetCurrentLoadingID());
    preload.join();
    EXPECT_EQ(1000, System().GetCurrentLoadingID());
}

TEST_F(ProceduralTest, AChangedInputRegeneratesTheTextureThroughTheWorker)
{
    SubstanceArchive& package = MakePackage();
    ProceduralTexture& rgba = MakeTexture(1, 1);
    ProceduralTexture& pvrtc = MakeTexture(2, 0);
    ProceduralMaterial& material = MakeMaterial(package, {&rgba, &pvrtc}, 1);
    // The first turn works through the load list: it links the material and renders both textures.
    // Nothing reaches the device until Update runs.
    System().RunWorkerTurn();
    ASSERT_TRUE(material.HasKitHandle());
    System().Update(false);
    ASSERT_EQ(kProceduralUploadGenerated, rgba.GetUploadState());
    EXPECT_EQ(RenderDirectly(material, rgba).pixels, LastUpload(rgba)->bytes);
    const UploadRecord* first = LastUpload(rgba);
    // Alpha comes from the first channel unless the texture says otherwise.
    EXPECT_EQ((std::vector<uint8_t>{51, 102, 153, 51}),
              std::vector<uint8_t>(first->bytes.begin(), first->bytes.begin() + 4));
    EXPECT_EQ(kTexFormatPVRTC_RGBA4, LastUpload(pvrtc)->format);
    // The compressed texture gets a full mip chain too, for an image of 16 x 8 pixels.
    EXPECT_EQ(size_t(ComputeFullMipChainSize(16, 8, kTexFormatPVRTC_RGBA4)), LastUpload(pvrtc)->bytes.size());

    // A change no rebuild takes up before the next update is lost.
    System().SetInputValue(material, "tint", Value(1, 0, 0, 1));
    // This update drops the pending value, so the worker turn after it finds nothing to apply and
    // the tint keeps its 0.2.
    System().Update(false);
    System().RunWorkerTurn();
    System().Update(false);
    EXPECT_FLOAT_EQ(0.2f, material.FindInput("tint")->value.scalar[0]);

    // A value set, then a rebuild: the worker applies it and renders anew.
    System().SetInputValue(material, "tint", Value(1, 0, 0.5f, 1));
    // Has to stand between SetInputValue and the next Update, because it is the rebuild that
    // carries the pending value over to the worker.
    material.RebuildTextures();
    System().RunWorkerTurn();
    System().Update(false);
    // Rendered after the worker turn, when the shared handle already holds the new tint; earlier
    // it would give the old colour.
    const std::vector<uint8_t> expected = RenderDirectly(material, rgba).pixels;
    EXPECT_EQ(expected, LastUpload(rgba)->bytes);
    // Blue 0.5 becomes 127.5 and rounds to 128. Alpha is 255 because it copies red, not because
    // the tint's own alpha is 1.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 128, 255}), std::vector<uint8_t>(expected.begin(), expected.begin() + 4));
    EXPECT_EQ(0u, LastUpload(rgba)->flags & 1u) << "same size: the device texture is reused";
}

TEST_F(ProceduralTest, TheWorkerThreadGeneratesWhenWoken)
{
    SubstanceArchive& package = MakePackage();
    ProceduralTexture& texture = MakeTexture(1, 1);
    MakeMaterial(package, {&texture}, 1);
    System().StartWorker();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Update has to be called again and again, since it wakes the worker and also uploads what the
    // worker has finished. The deadline turns a stuck worker into a failed test instead of an
    // endless loop.
    while (texture.GetUploadState() != kProceduralUploadGenerated && std::chrono::steady_clock::now() < deadline)
    {
        System().Update(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(kProceduralUploadGenerated, texture.GetUploadState());
    EXPECT_GE(System().GetWakePostCount(), 1);
}

TEST_F(ProceduralTest, TwoMaterialsOfOnePrototypeShareOneRecordWithRemappedIds)
{
    SubstanceArchive& package = MakePackage();
    ProceduralTexture& a = MakeTexture(1, 1);
    ProceduralTexture& b = MakeTexture(1, 1);
    ProceduralMaterial& first = MakeMaterial(package, {&a}, 2, 0, "proto");
    ProceduralMaterial& second = MakeMaterial(package, {&b}, 2, 0, "other");
    // Sharing goes by prototype name, not by object name: this assignment is what puts the two
    // materials into one record.
    second.m_PrototypeName = "proto";
    const int pushes = substanceKitCallCount(kSubstanceCallPush);
    PackSubstances({&first, &second});
    ASSERT_TRUE(first.HasKitHandle());
    EXPECT_EQ(first.GetLinkedData(), second.GetLinkedData());
    EXPECT_EQ(2, first.GetLinkedData()->userCount);
    // The package once for reading identifiers, then twice into the link.
    EXPECT_EQ(pushes + 4, substanceKitCallCount(kSubstanceCallPush));
    // Both textures ask for output 1 of the same package. Inside the shared link they need ids of
    // their own, or one would receive the other's image.
    EXPECT_NE(a.GetLinkedOutputID(), b.GetLinkedOutputID());
    EXPECT_NE(first.m_Inputs[0].linkedIdentifier, second.m_Inputs[0].linkedIdentifier);
    EXPECT_FALSE(package.m_Pushed);
    // Each material renders with its own tint through the shared handle.
    ProceduralMaterial::ApplyInputValue(second, "tint", Value(0, 1, 0, 1));
    System().QueueGeneration(first);
    System().QueueGeneration(second);
    System().RunWorkerTurn();
    System().Update(false);
    EXPECT_EQ((std::vector<uint8_t>{51, 102, 153, 51}),
              std::vector<uint8_t>(LastUpload(a)->bytes.begin(), LastUpload(a)->bytes.begin() + 4));
    // Alpha follows the first channel, and red is 0 here, so the green pixel ends with 0 although
    // the tint's alpha is 1.
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 0}),
              std::vector<uint8_t>(LastUpload(b)->bytes.begin(), LastUpload(b)->bytes.begin() + 4));
}

TEST_F(ProceduralTest, AlphaFromAGrayscaleSourceTakesItsFirstChannel)
{
    ProceduralTexture& texture = MakeTexture(1, 1);
    texture.m_AlphaSource = 2;
    // Two different ids make it visible where a channel comes from: alpha must name 9, the alpha
    // source, and not the texture's own output 5.
    texture.SetLinkedOutputID(5);
    texture.SetLinkedAlphaSourceID(9);
    SubstanceChannelsShuffle shuffle = BuildChannelShuffle(texture);
    EXPECT_EQ(0u, shuffle.valuesUsed);
    EXPECT_EQ(9u, shuffle.channels[3].outputId);
    EXPECT_EQ(0, shuffle.channels[3].channel);
    // A source that is not grayscale has an alpha of its own, so the fourth channel (index 3) is
    // read instead of the first.
    texture.m_AlphaSourceIsGrayscale = false;
    EXPECT_EQ(3, BuildChannelShuffle(texture).channels[3].channel);
    texture.SetUsageMode(4);
    shuffle = BuildChannelShuffle(texture);
    // Usage mode 4 replaces the first channel by the constant 1, and valuesUsed changes from 0 to
    // 1 to announce it.
    EXPECT_EQ(1u, shuffle.valuesUsed);
    EXPECT_FLOAT_EQ(1.0f, shuffle.channels[0].second);
}

TEST_F(ProceduralTest, AFailedSelectionDropsOnlyThatMaterial)
{
    SubstanceArchive& package = MakePackage();
    ProceduralMaterial& kept = MakeMaterial(package, {&MakeTexture(1, 1)}, 2, 0, "kept");
    ProceduralMaterial& dropped = MakeMaterial(package, {&MakeTexture(2, 1)}, 2, 0, "dropped");
    // Selection goes from the last material to the first, after the reset.
    substanceKitFailCall(kSubstanceCallSelect, 1, 9);
    PackSubstances({&kept, &dropped});
    EXPECT_TRUE(dropped.IsBroken());
    // The 9 is the error code injected above; finding it in the log ties the message to that very
    // call.
    EXPECT_TRUE(LogsContain("Failed to pack substance (Substance_Linker_Select_Select, 9)"));
    ASSERT_TRUE(kept.HasKitHandle());
    // The dropped material must not be counted as a user, or the record would wait for a release
    // that does not come.
    EXPECT_EQ(1, kept.GetLinkedData()->userCount);
}

TEST_F(ProceduralTest, AKeepLinkedDataMaterialPackedTwiceLinksOnce)
{
    SubstanceArchive& package = MakePackage();
    ProceduralMaterial& material = MakeMaterial(package, {&MakeTexture(1, 1)}, 2, kProceduralKeepLinkedData, "kept");
    const int links = substanceKitCallCount(kSubstanceCallLink);
    PackSubstances({&material});
    ASSERT_TRUE(material.HasKitHandle());
    EXPECT_TRUE(package.HasLinkedData("kept"));
    const int afterFirst = substanceKitCallCount(kSubstanceCallLink);
    EXPECT_GT(afterFirst, links);
    // Gives up the material's record only. The linked bytes stay with the package under the name
    // "kept", and the second packing starts from them.
    material.ReleaseLinkedData();
    PackSubstances({&material});
    ASSERT_TRUE(material.HasKitHandle());
    // An unchanged count proves that the linker did not run again.
    EXPECT_EQ(afterFirst, substanceKitCallCount(kSubstanceCallLink));
    // The addresses are compared, not the contents: the record points straight into the package's
    // bytes, so those must stay in place while the record is in use.
    EXPECT_EQ(package.GetLinkedData("kept")->data(), material.GetLinkedData()->data);
}

TEST_F(ProceduralTest, ADamagedPackageLeavesTheMaterialBrokenWithALoggedFailure)
{
    SubstanceArchive& package = MakePackage();
    std::vector<uint8_t> bytes = TestPackageBytes();
    // Three bytes short is enough for the linker to refuse the package.
    bytes.resize(bytes.size() - 3);
    package.SetPackageData(bytes);
    ProceduralMaterial& material = MakeMaterial(package, {&MakeTexture(1, 1)}, 1);
    System().RunWorkerTurn();
    EXPECT_TRUE(material.IsBroken());
    EXPECT_TRUE(LogsContain("Failed to initialize substance linker"));
    // A material that failed leaves the load list like one that succeeded; otherwise a level load
    // would go on waiting for it.
    EXPECT_TRUE(System().m_LoadList.empty());
}

TEST_F(ProceduralTest, PackingCallsTakeTurns)
{
    SubstanceArchive& package = MakePackage();
    ProceduralMaterial& material = MakeMaterial(package, {&MakeTexture(1, 1)}, 2);
    std::atomic<bool> packed{false};
    // Taken before the thread starts, so the packing call is certain to find the lock held.
    GetSubstancePackingLock().Lock();
    std::thread worker(
        [&]
        {
            PackSubstances({&material});
            packed = true;
        });
    // Gives the thread time to reach the lock. If it starts late the flag is still false, so a
    // slow machine cannot fail the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(packed.load()) << "a packing call ran while another held the packing lock";
    GetSubstancePackingLock().Unlock();
    worker.join();
    EXPECT_TRUE(material.HasKitHandle());
}
} // namespace

// Reloading every material: generated textures get new device textures on
// their next generation when uploading, are only unloaded when not; the
// textures of a material of loading behaviour 3 are unloaded and uploaded
// again from their baked data.
TEST_F(ProceduralTest, ReloadAllRegeneratesOrUnloadsByItsFlags)
{
    struct Case
    {
        const char* what;
        bool unload, upload;
        bool regenerated;
        int stateAfter;
    } cases[] = {
        {"upload: regenerated into new device textures", false, true, true, kProceduralUploadGenerated},
        {"unload and upload: regenerated", true, true, true, kProceduralUploadGenerated},
        {"unload only: left unloaded", true, false, false, kProceduralUploadNothing},
        {"neither: nothing", false, false, false, kProceduralUploadGenerated},
    };
    // Reloading waits for the loads it causes: the real worker does them.
    System().StartWorker();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SubstanceArchive& package = MakePackage();
        ProceduralTexture& rgba = MakeTexture(1, 1);
        ProceduralTexture& checker = MakeTexture(2, 1);
        ProceduralMaterial& material = MakeMaterial(package, {&rgba, &checker}, 1);
        // The wait takes no progress here. The textures are checked right after it, so it must
        // also upload the results and not merely see the load list empty.
        System().WaitForCurrentLoad(nullptr);
        ASSERT_EQ(kProceduralUploadGenerated, rgba.GetUploadState());
        ASSERT_EQ(kProceduralUploadGenerated, checker.GetUploadState());
        // Uploads made by loading are left out of the count, so only those of the reload remain.
        const size_t before = Device().uploads.size();

        ProceduralMaterial::ReloadAll(c.unload, c.upload);
        EXPECT_EQ(c.stateAfter, rgba.GetUploadState());
        EXPECT_EQ(c.stateAfter, checker.GetUploadState());
        const size_t uploads = Device().uploads.size() - before;
        if (c.regenerated)
        {
            // One upload for each of the two textures.
            ASSERT_EQ(2u, uploads);
            EXPECT_EQ(1u, LastUpload(rgba)->flags & 1u) << "a new device texture, though the size is the same";
            EXPECT_EQ(RenderDirectly(material, rgba).pixels, LastUpload(rgba)->bytes);
        }
        else
            EXPECT_EQ(0u, uploads);
        // ReloadAll reaches every living material, so leftovers of this case would add uploads to
        // the next one. The material goes first, before the textures and the package it refers to.
        Destroy(material);
        Destroy(rgba);
        Destroy(checker);
        Destroy(package);
    }

    // Loading behaviour 3: the baked data goes up again.
    SubstanceArchive& package = MakePackage();
    ProceduralTexture& baked = Make<ProceduralTexture>("baked");
    baked.m_SubstanceTextureUID = uint64_t(1) << 32;
    baked.m_BakedData = {9, 8, 7, 6, 5, 4, 3, 2};
    baked.m_BakedParameters = ProceduralTextureParameters{2, 1, 1, kTexFormatRGBA32};
    baked.AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(kProceduralUploadBaked, baked.GetUploadState());
    baked.m_BakedData = {9, 8, 7, 6, 5, 4, 3, 2}; // as kept by a readable texture
    MakeMaterial(package, {&baked}, 3);
    System().WaitForCurrentLoad(nullptr);
    const size_t before = Device().uploads.size();
    ProceduralMaterial::ReloadAll(true, false);
    EXPECT_EQ(kProceduralUploadNothing, baked.GetUploadState());
    ProceduralMaterial::ReloadAll(true, true);
    EXPECT_EQ(kProceduralUploadBaked, baked.GetUploadState());
    // Two reloads, one upload: the first only unloads, the second sends the baked bytes again.
    EXPECT_EQ(before + 1, Device().uploads.size());
    EXPECT_EQ((std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2}), LastUpload(baked)->bytes);
}

// Image inputs keep one record each, in input order, with the texture they
// name; a reference to no texture, or on the loading thread to an object of
// another class, resolves to none; resolving again reuses the records.
TEST_F(ProceduralTest, ImageInputsResolveTheirTexturesIntoRecordsInOrder)
{
    SubstanceArchive& package = MakePackage();
    ProceduralTexture& output = MakeTexture(1, 1);
    Texture2D& first = Make<Texture2D>("first");
    Texture2D& second = Make<Texture2D>("second");
    auto imageInput = [](const char* name, Texture2D* texture)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = kSubstanceInternalTypeImage;
        input.value.texture = PPtr<Texture2D>(texture);
        return input;
    };
    for (bool onLoadingThread : {false, true})
    {
        SCOPED_TRACE(onLoadingThread ? "loading thread" : "main thread");
        ProceduralMaterial& material = Make<ProceduralMaterial>("images");
        material.Reset();
        material.m_SubstancePackage = PPtr<SubstanceArchive>(&package);
        material.m_Textures = {PPtr<ProceduralTexture>(&output)};
        // The tint between the images gets no record, so records and inputs are numbered
        // differently: "c" is input 3 but record 2.
        material.m_Inputs = {imageInput("a", &first), ColorInput("tint", 1, 1, 1, 1), imageInput("b", nullptr),
                             imageInput("c", &second)};
        // A texture reference holding an object of another class.
        material.m_Inputs.push_back(imageInput("d", nullptr));
        // The id belongs to a ProceduralTexture while the reference expects a Texture2D, so the
        // object exists but must not be taken for an image.
        material.m_Inputs.back().value.texture.SetInstanceID(output.GetInstanceID());
        // The second pass has to find 4 records again; appending instead of reusing them would
        // give 8.
        for (int pass = 0; pass < 2; ++pass)
        {
            material.ResolveReferences(onLoadingThread);
            ASSERT_EQ(4u, material.GetImageInputCount()) << "pass " << pass;
            EXPECT_EQ(&first, material.GetImageInputTexture(0));
            EXPECT_EQ(nullptr, material.GetImageInputTexture(1));
            EXPECT_EQ(&second, material.GetImageInputTexture(2));
            EXPECT_EQ(nullptr, material.GetImageInputTexture(3));
        }
        EXPECT_FALSE(material.IsBroken()) << "image inputs do not break the material";
        Destroy(material);
    }
}
