// Property sheets: value storage, float-block reuse, texture slots and their
// texture links, and the look-up order sheet -> global -> built-in -> default.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tests/FakeTexture.h"

using namespace Tintforge;

namespace PropertySheetTests
{
int ID(const char* name)
{
    return FastPropertyName(name).index;
}

// Releases on scope exit (sheets are reference counted).
struct SheetRef
{
    // Holds the sheet's first reference. A SheetRef must not be copied, as both copies would
    // release that one reference.
    PropertySheet* sheet = new PropertySheet();
    ~SheetRef() { sheet->Release(); }
    PropertySheet* operator->() const { return sheet; }
};

class PropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override { Tintforge::Initialize(); }
    void TearDown() override
    {
        // The global sheet outlives tests; leave it empty for the next one.
        PropertySheet* fresh = new PropertySheet();
        // Swapping before releasing keeps the global pointer on a live sheet at every moment.
        std::swap(Tintforge::GlobalPropertySheet, fresh);
        fresh->Release();
    }
};

TEST_F(PropertySheetTest, FloatBlockIsRewrittenInPlaceUnlessItGrows)
{
    SheetRef sheet;
    std::vector<float> sixteen(16, 1.0f);
    std::vector<float> four = {2, 3, 4, 5};
    const int name = ID("_Block");
    sheet->SetFloatBlock(name, 16, sixteen.data());
    sheet->SetFloatBlock(name, 4, four.data());
    EXPECT_EQ(16u, sheet->GetFloatBufferSize()) << "a shorter block reuses its span";
    uint32_t length = 0;
    const float* values = sheet->FindFloatBlock(name, &length);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(4u, length);
    EXPECT_EQ(5.0f, values[3]);
    // What counts is the stored length, now 4, and not the 16 floats the span once had. Since 16
    // is more than 4, a new span is added at the end of the buffer and the old one stays behind
    // unused.
    sheet->SetFloatBlock(name, 16, sixteen.data());
    EXPECT_EQ(32u, sheet->GetFloatBufferSize()) << "a block longer than its stored length gets a new span";
    // The first span filled floats 0 to 15, so the new one begins at 16.
    EXPECT_EQ(16u, sheet->GetFloatBlocks().at(name).offset);
}

TEST_F(PropertySheetTest, FloatBlockLookUpNeedsEnoughFloats)
{
    SheetRef sheet;
    std::vector<float> nine(9, 3.0f);
    const int name = ID("_Short");
    sheet->SetFloatBlock(name, 9, nine.data());
    uint32_t length = 0;
    PropertySource source;
    // Nine floats cannot fill a matrix of 16, so the sheet's own block is passed over. The
    // identity returned in its place has a length of 16.
    const float* found = sheet->FindFloatBlockWithSource(name, 16, &length, &source);
    EXPECT_EQ(kPropertySourceDefault, source);
    EXPECT_EQ(16u, length);
    EXPECT_EQ(GetIdentityMatrixDefault().GetPtr(), found);
    // A request for more than a matrix takes the nine floats as they are. The returned length is
    // then less than the number asked for, and a caller must not read beyond it.
    found = sheet->FindFloatBlockWithSource(name, 20, &length, &source);
    EXPECT_EQ(kPropertySourceSheet, source);
    EXPECT_EQ(9u, length);
    EXPECT_EQ(3.0f, found[8]);

    std::vector<float> global(16, 7.0f);
    GlobalPropertySheet->SetFloatBlock(name, 16, global.data());
    // The sheet still holds its nine-float block under this name, but the look-up goes past it to
    // the global block, which is long enough.
    found = sheet->FindFloatBlockWithSource(name, 16, &length, &source);
    EXPECT_EQ(kPropertySourceGlobal, source);
    EXPECT_EQ(7.0f, found[0]);

    // Neither sheet has this name, so the answer is the device's own matrix, and the pointer leads
    // straight into the device's values.
    found = sheet->FindFloatBlockWithSource(ID("orvex_MatrixVP"), 16, &length, &source);
    EXPECT_EQ(kPropertySourceBuiltin, source);
    EXPECT_EQ(GetBuiltinShaderParamValues().GetMatrixParam(kShaderMatViewProj).GetPtr(), found);
    // A built-in vector name has no matrix: the identity, never a read past the matrices.
    found = sheet->FindFloatBlockWithSource(ID("_glesFogParams"), 16, &length, &source);
    EXPECT_EQ(kPropertySourceDefault, source);
    EXPECT_EQ(GetIdentityMatrixDefault().GetPtr(), found);
    // Name -1 stands for no name at all. It has a source value of its own, distinct from a name
    // that was looked up and not found, and the length is simply the count asked for.
    sheet->FindFloatBlockWithSource(-1, 9, &length, &source);
    EXPECT_EQ(kPropertySourceUninitialized, source);
    EXPECT_EQ(9u, length);
}

TEST_F(PropertySheetTest, ValuesResolveSheetThenGlobalThenBuiltinThenDefault)
{
    SheetRef sheet;
    const int local = ID("_LocalValue");
    const int shared = ID("_SharedValue");
    const int missing = ID("_MissingValue");
    sheet->SetFloat(local, 1.0f);
    sheet->SetVectorXYZW(local, 1, 2, 3, 4);
    // The same name also gets a value in the global sheet, so the local case fails if the order of
    // the two sheets is ever swapped.
    GlobalPropertySheet->SetFloat(local, 9.0f);
    GlobalPropertySheet->SetFloat(shared, 2.0f);
    GlobalPropertySheet->SetVectorXYZW(shared, 5, 6, 7, 8);
    // A float look-up of a built-in vector reads its first component, so "_Time" is expected as
    // 0.5 when read as a float and as 3 in w when read as a vector.
    GetBuiltinShaderParamValues().SetVectorParam(kShaderVecTime, Vector4f(0.5f, 1, 2, 3));

    struct Case
    {
        int name;
        PropertySource source;
        float value;
        float vectorW;
    } cases[] = {
        {local, kPropertySourceSheet, 1.0f, 4.0f},         {shared, kPropertySourceGlobal, 2.0f, 8.0f},
        {ID("_Time"), kPropertySourceBuiltin, 0.5f, 3.0f}, {missing, kPropertySourceDefault, 0.0f, 0.0f},
        {-1, kPropertySourceUninitialized, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        PropertySource source;
        // The result is read without a null check: even a missing name or -1 gives a pointer to a
        // readable zero.
        EXPECT_EQ(c.value, *sheet->FindFloatWithSource(c.name, &source)) << GetFastPropertyNameText(c.name);
        EXPECT_EQ(c.source, source) << GetFastPropertyNameText(c.name);
        EXPECT_EQ(c.vectorW, sheet->FindVectorWithSource(c.name, &source)->w) << GetFastPropertyNameText(c.name);
        // The source is checked a second time because the vector look-up has written it anew.
        EXPECT_EQ(c.source, source) << GetFastPropertyNameText(c.name);
    }
}

// The devices bind textures and read combiner colours without asking where
// a value came from: every look-up takes a null source.
TEST_F(PropertySheetTest, LookUpsWithoutASourceFindTheSameValues)
{
    SheetRef sheet;
    const int value = ID("_NoSourceValue");
    const int texture = ID("_NoSourceTex");
    sheet->SetFloat(value, 3.0f);
    sheet->SetVectorXYZW(value, 1, 2, 3, 4);
    sheet->SetBuffer(value, 5);
    FakeTexture bound(77, kTexDim2D);
    sheet->SetTexture(texture, &bound);
    // The three names take different ways through the look-up: one found in the sheet, one found
    // nowhere and one that is no name.
    for (int name : {value, ID("_NoSourceMissing"), -1})
    {
        PropertySource source;
        EXPECT_EQ(*sheet->FindFloatWithSource(name, &source), *sheet->FindFloatWithSource(name, nullptr));
        EXPECT_EQ(*sheet->FindVectorWithSource(name, &source), *sheet->FindVectorWithSource(name, nullptr));
        EXPECT_EQ(*sheet->FindBufferWithSource(name, &source), *sheet->FindBufferWithSource(name, nullptr));
        uint32_t length = 0;
        // Here the pointers are compared, so both calls must return the same storage and not
        // merely equal floats.
        EXPECT_EQ(sheet->FindFloatBlockWithSource(name, 1, &length, &source),
                  sheet->FindFloatBlockWithSource(name, 1, &length, nullptr));
        EXPECT_EQ(sheet->FindTexEnvAnyDimension(name, &source), sheet->FindTexEnvAnyDimension(name, nullptr));
    }
    TextureBindingRecord binding;
    // The last argument is null as well, so the binding must be filled without anything to record
    // its source.
    sheet->PrepareTexture(texture, 3, binding, nullptr);
    EXPECT_EQ(77u, binding.textureID);
    EXPECT_EQ(3, binding.samplerUnit);
}

TEST_F(PropertySheetTest, BuffersSkipZeroHandles)
{
    SheetRef sheet;
    const int name = ID("_Buffer");
    // Zero means no buffer. The entry exists in the sheet, yet the look-up treats it as absent and
    // goes on to the global 42.
    sheet->SetBuffer(name, 0);
    GlobalPropertySheet->SetBuffer(name, 42);
    PropertySource source;
    EXPECT_EQ(42u, *sheet->FindBufferWithSource(name, &source));
    EXPECT_EQ(kPropertySourceGlobal, source);
    sheet->SetBuffer(name, 7);
    EXPECT_EQ(7u, *sheet->FindBufferWithSource(name, &source));
    EXPECT_EQ(kPropertySourceSheet, source);
    EXPECT_TRUE(sheet->HasProperty(name));
}

TEST_F(PropertySheetTest, TextureWithoutATextureLinksDefaultAuxVectors)
{
    SheetRef sheet;
    const int name = ID("_FreshTex");
    sheet->SetTexture(name, nullptr);
    ASSERT_NE(nullptr, sheet->FindTexEnv(name));
    // Without a texture there is no size to give, so the texel size is all ones, and the scale and
    // offset are 1, 1 and 0, 0.
    EXPECT_EQ(Vector4f(1, 1, 1, 1), sheet->GetVector(ID("_FreshTex_TexelSize")));
    EXPECT_EQ(Vector4f(1, 1, 0, 0), sheet->GetVector(ID("_FreshTex_ST")));
    // The entry points at the sheet's own "_ST" vector. A change made through the slot is
    // therefore visible to a vector look-up without a further copy.
    EXPECT_EQ(sheet->GetVector(ID("_FreshTex_ST")).GetPtr(), sheet->FindTexEnvEntry(name)->scaleOffset);
}

TEST_F(PropertySheetTest, BuiltinTextureNamesWriteTexelSizeIntoTheDevice)
{
    SheetRef sheet;
    FakeTexture texture(5, kTexDim2D, 128, 64);
    sheet->SetTexture(ID("white"), &texture);
    const TexEnvEntry* entry = sheet->FindTexEnvEntry(ID("white"));
    ASSERT_NE(nullptr, entry);
    // For a built-in texture name the link leads into the device's values instead of a vector
    // stored in the sheet.
    EXPECT_EQ(GetBuiltinShaderParamValues().GetVectorParam(kShaderVecWhiteTexelSize).GetPtr(), entry->texelSize);
    // The layout is 1/width, 1/height, width, height, so a 128 by 64 texture gives 1/128, 1/64,
    // 128, 64.
    EXPECT_EQ(Vector4f(1.0f / 128, 1.0f / 64, 128, 64),
              GetBuiltinShaderParamValues().GetVectorParam(kShaderVecWhiteTexelSize));
    sheet->SetTexture(ID("white"), nullptr);
}

TEST_F(PropertySheetTest, DimensionMismatchBindsAndLogsSlotThenSheetMessage)
{
    SheetRef sheet;
    TexturePropertyDefault parsed;
    parsed.defaultTextureName = "white";
    // The property is declared as a cubemap, so the 2D texture assigned below does not fit it.
    parsed.dimension = kTexDimCUBE;
    const int name = ID("_Env");
    sheet->SetTexEnvFromDefault(name, parsed);
    FakeTexture flat(11, kTexDim2D);
    PreLogCapture log;
    sheet->SetTexture(name, &flat);
    // The slot logs first and does not know the property's name; the sheet then logs the same
    // error with the name added. The order of the two is checked as well.
    ASSERT_EQ(2u, log.Count());
    EXPECT_EQ("Error assigning 2D texture to cubemap texture property: Dimensions must match",
              log.Entries()[0].message);
    EXPECT_EQ("Error assigning 2D texture to cubemap texture property '_Env': Dimensions must match",
              log.Entries()[1].message);
    EXPECT_EQ(11u, sheet->FindTexEnv(name)->GetAssignedTextureID()) << "the texture stays bound";

    log.Clear();
    const int any = ID("_AnyTex");
    // Left as constructed, the default accepts any dimension.
    TexturePropertyDefault anyDefault;
    sheet->SetTexEnvFromDefault(any, anyDefault);
    FakeTexture volume(12, kTexDim3D);
    sheet->SetTexture(any, &volume);
    EXPECT_EQ(0u, log.Count()) << "a property of any dimension takes every texture";
}

TEST_F(PropertySheetTest, SlotsFollowTheirTexture)
{
    SheetRef sheet;
    const int name = ID("_Followed");
    // Held by pointer so that the texture can be destroyed in the middle of the test while a slot
    // still shows it.
    std::unique_ptr<FakeTexture> first(new FakeTexture(21, kTexDim2D));
    FakeTexture second(22, kTexDim2D);
    sheet->SetTexture(name, first.get());
    // The slot object is kept when another texture is bound, so this pointer is used again at the
    // end of the test.
    TexEnv* slot = sheet->FindTexEnv(name);
    EXPECT_EQ(first.get(), slot->GetTexture());
    EXPECT_EQ(1u, first->GetTexEnvUserCount());

    sheet->SetTexture(name, &second);
    EXPECT_EQ(0u, first->GetTexEnvUserCount()) << "rebinding leaves the old texture's list";
    EXPECT_EQ(1u, second.GetTexEnvUserCount());

    // A copied sheet's slot shows the same texture; the UV scale change
    // reaches both slots and rewrites their "_ST".
    PropertySheet* copy = new PropertySheet(*sheet.sheet);
    EXPECT_EQ(2u, second.GetTexEnvUserCount());
    // Writing the field alone changes nothing in the slots; the call after it walks the texture's
    // list of users and passes the new scale on.
    second.uvScale[0] = 0.5f;
    second.NotifyUVScaleChanged();
    EXPECT_EQ(0.5f, sheet->GetVector(ID("_Followed_ST")).x);
    EXPECT_EQ(0.5f, copy->GetVector(ID("_Followed_ST")).x);
    copy->Release();
    EXPECT_EQ(1u, second.GetTexEnvUserCount()) << "a released sheet leaves the list";

    sheet->SetTexture(name, first.get());
    // The texture is destroyed while bound. It must clear the slot's pointer itself, since nobody
    // calls the sheet here.
    first.reset();
    EXPECT_EQ(nullptr, slot->GetTexture()) << "a destroyed texture clears the back-reference";
}

TEST_F(PropertySheetTest, OwnerHearsOfSlotChanges)
{
    struct Owner : PropertySheetOwner
    {
        int changes = 0;
        void OnPropertySheetChanged() override { ++changes; }
    } owner;
    SheetRef sheet;
    // The owner is declared before the sheet and so outlives it.
    sheet->SetOwner(&owner);
    FakeTexture texture(31, kTexDim2D);
    sheet->SetTexture(ID("_Owned"), &texture);
    texture.mipBias = -0.5f;
    texture.NotifyMipBiasChanged();
    // Binding the texture above is not reported. The single call comes from the mip bias change,
    // which reaches the owner by way of texture, slot and sheet.
    EXPECT_EQ(1, owner.changes);
    EXPECT_EQ(-0.5f, sheet->FindTexEnv(ID("_Owned"))->GetMipBias());
}

TEST_F(PropertySheetTest, ScaleNearOneKeepsTheIdentityMarkAsItWas)
{
    TexEnv slot;
    // A scale this close to one is stored as exactly 1, and the slot keeps its identity mark.
    slot.SetScale(1.0000005f, 1.0f);
    EXPECT_EQ(1.0f, slot.GetScaleX());
    EXPECT_TRUE(slot.IsIdentity());
    slot.SetOffset(0.25f, 0.0f);
    EXPECT_FALSE(slot.IsIdentity());
    slot.SetScale(1.0f, 1.0f);
    EXPECT_FALSE(slot.IsIdentity()) << "returning to scale 1 does not set the mark back";
    // Element 12 of the matrix is the x translation, which still holds the offset; this is why the
    // mark must not return.
    EXPECT_EQ(0.25f, slot.GetMatrix()[12]);
}

TEST_F(PropertySheetTest, SlotWithoutTextureFallsBackToItsDefaultTexture)
{
    SheetRef sheet;
    TexturePropertyDefault parsed;
    parsed.defaultTextureName = "bump";
    parsed.dimension = kTexDim2D;
    const int name = ID("_BumpMap");
    sheet->SetTexEnvFromDefault(name, parsed);
    TexEnv& bump = GetBuiltinShaderParamValues().GetWritableTexEnvParam(kShaderTexEnvBump);
    FakeTexture bumpTexture(41, kTexDim2D);
    bump.SetTextureAndTexelSize(&bumpTexture, nullptr, -1);

    PropertySource source;
    // The slot in the sheet has no texture, so the name in its default, "bump", is looked up
    // instead and leads to the device's slot.
    EXPECT_EQ(&bump, sheet->FindTexEnvWithSource(name, kTexDim2D, &source));
    EXPECT_EQ(kPropertySourceBuiltin, source);
    // The bump texture is 2D and cannot serve a request for a cubemap, so the default slot of that
    // dimension is returned.
    EXPECT_EQ(&GetDefaultTexEnv(kTexDimCUBE), sheet->FindTexEnvWithSource(name, kTexDimCUBE, &source));
    EXPECT_EQ(kPropertySourceDefault, source);

    // A global texture named as default stands in the same way.
    TexturePropertyDefault globalDefault;
    globalDefault.defaultTextureName = "_SceneTex";
    const int other = ID("_UsesScene");
    sheet->SetTexEnvFromDefault(other, globalDefault);
    FakeTexture scene(42, kTexDim2D);
    GlobalPropertySheet->SetTexture(ID("_SceneTex"), &scene);
    EXPECT_EQ(GlobalPropertySheet->FindTexEnv(ID("_SceneTex")),
              sheet->FindTexEnvWithSource(other, kTexDimAny, &source));
    EXPECT_EQ(kPropertySourceGlobal, source);
    // The device's slot is still there after the test, but the texture bound to it is not.
    bump.SetTextureAndTexelSize(nullptr, nullptr, -1);
}

TEST_F(PropertySheetTest, PrepareDataResolvesDefaultsAndScalesTheMatrix)
{
    SetDefaultTextureIDFunc([](int dimension) -> TextureID { return TextureID(100 + dimension); });
    TexturePropertyDefault parsed;
    parsed.dimension = kTexDimCUBE;
    parsed.texGenMode = 4;
    TexEnv slot(parsed);
    TextureBindingRecord binding;
    slot.PrepareData(7, -1, nullptr, &binding);
    // The cubemap dimension is 4, so the function above gives 100 + 4.
    EXPECT_EQ(104u, binding.textureID);
    EXPECT_EQ(104u, slot.GetEffectiveTextureID()) << "the default stays cached";
    EXPECT_EQ(7, binding.nameID);
    // Bit 0x100 marks an identity matrix, the texgen mode sits above the low four bits and the
    // dimension within them: 0x100 + 0x40 + 4 = 0x144.
    EXPECT_EQ(uint16_t(0x100 | (4 << 4) | kTexDimCUBE), binding.flags);

    SheetRef sheet;
    std::vector<float> matrix(16, 0.0f);
    matrix[0] = 2.0f;
    matrix[12] = 3.0f;
    sheet->SetFloatBlock(ID("_TexMatrix"), 16, matrix.data());
    slot.SetUVScale(0.5f, 0.25f);
    slot.PrepareData(7, ID("_TexMatrix"), sheet.sheet, &binding);
    // The UV scale multiplies the whole x part of the matrix, translation included: 2 * 0.5 = 1,
    // and 3 * 0.5 = 1.5 at element 12.
    EXPECT_EQ(1.0f, binding.matrix[0]);
    EXPECT_EQ(1.5f, binding.matrix[12]);
    EXPECT_EQ(0, binding.flags & 0x100);

    // Without a sheet the matrix name is looked up in the global sheet.
    matrix[0] = 4.0f;
    GlobalPropertySheet->SetFloatBlock(ID("_TexMatrix"), 16, matrix.data());
    slot.PrepareData(7, ID("_TexMatrix"), nullptr, &binding);
    // Taken from the global block this time: 4 * 0.5 = 2.
    EXPECT_EQ(2.0f, binding.matrix[0]);
    slot.PrepareData(7, ID("_NoSuchMatrix"), nullptr, &binding);
    EXPECT_EQ(0.5f, binding.matrix[0]) << "an absent name gives the identity, UV-scaled";
    SetDefaultTextureIDFunc(nullptr);
}

// A destroyed texture must not stay bound anywhere: every slot that showed it
// falls back as if it had been cleared, whether it sat on the global sheet,
// on a material's sheet, or on both.
TEST_F(PropertySheetTest, DestroyedTextureLeavesEverySlotThatShowedIt)
{
    struct Case
    {
        const char* what;
        bool onGlobal;
        bool onSheet;
    };
    const int name = ID("_GoneTex");
    for (const Case& c : {Case{"global", true, false}, Case{"sheet", false, true}, Case{"both", true, true}})
    {
        SheetRef sheet;
        FakeTexture* texture = new FakeTexture(41, kTexDim2D, 8, 4);
        texture->uvScale[0] = 0.5f;
        if (c.onGlobal)
            GlobalPropertySheet->SetTexture(name, texture);
        if (c.onSheet)
            sheet->SetTexture(name, texture);
        // Nothing is unbound by hand beforehand; the texture's destructor has to clear the slots
        // that still show it.
        delete texture;

        PropertySource source;
        // Emptied slots are skipped by the look-up, so it passes both sheets and ends at the
        // default even when each of them still has an entry.
        const TexEnv* found = sheet->FindTexEnvAnyDimension(name, &source);
        EXPECT_EQ(kPropertySourceDefault, source) << c.what;
        EXPECT_NE(TextureID(41), found->GetEffectiveTextureID()) << c.what;
        for (PropertySheet* holder : {GlobalPropertySheet, sheet.sheet})
        {
            const TexEnvEntry* entry = holder->FindTexEnvEntry(name);
            // A sheet that never had this property has no entry, which is expected in the cases
            // that bind on one side only.
            if (entry == nullptr)
                continue;
            EXPECT_EQ(TextureID(0), entry->texEnv->GetAssignedTextureID()) << c.what;
            EXPECT_EQ(nullptr, entry->texEnv->GetTexture()) << c.what;
            // The texture's scale of 0.5 had been written into "_ST" and must be back at 1.
            EXPECT_EQ(1.0f, entry->scaleOffset[0]) << c.what << ": the gone texture's UV scale stayed";
        }
        GlobalPropertySheet->SetTexture(name, nullptr);
    }
}

// A sheet's built-in "_TexelSize" vector lives in whichever device is current;
// a sheet that outlives one device must write the next one's, and copying it
// must not read the old one.
TEST_F(PropertySheetTest, BuiltinTexelSizeFollowsTheCurrentDevice)
{
    int row = -1;
    // Confirms that the name is a built-in vector and fetches its row, which is needed to read the
    // value from the device below.
    ASSERT_TRUE(IsBuiltinVectorParam("_LightTextureB0_TexelSize", &row));
    const int name = ID("_LightTextureB0");
    GfxDevice* previous = GetUncheckedGfxDevice();
    struct Case
    {
        const char* what;
        bool copyFirst;
    };
    for (const Case& c : {Case{"rebound", false}, Case{"copied, then rebound", true}})
    {
        SheetRef sheet;
        FakeTexture first(5, kTexDim2D, 128, 64);
        FakeTexture second(6, kTexDim2D, 32, 16);
        NullGfxDevice* gone = new NullGfxDevice();
        SetGfxDevice(gone);
        sheet->SetTexture(name, &first);
        // The device is uninstalled before it is deleted, so the current device never points to
        // freed memory. The sheet has meanwhile been bound under a device that no longer exists.
        SetGfxDevice(nullptr);
        delete gone;

        NullGfxDevice current;
        SetGfxDevice(&current);
        // The copy is made only after the first device is gone, so copying must not follow a link
        // into that device's values.
        PropertySheet* copy = c.copyFirst ? new PropertySheet(*sheet.sheet) : nullptr;
        sheet->SetTexture(name, &second);
        EXPECT_EQ(Vector4f(1.0f / 32, 1.0f / 16, 32, 16),
                  current.GetBuiltinParamValues().GetVectorParam(BuiltinShaderVectorParam(row)))
            << c.what;
        if (copy != nullptr)
            copy->Release();
        sheet->SetTexture(name, nullptr);
        // The sheet is unbound and the earlier device put back while the local device still lives,
        // because the sheet itself is destroyed after it.
        SetGfxDevice(previous);
    }
}
} // namespace PropertySheetTests
