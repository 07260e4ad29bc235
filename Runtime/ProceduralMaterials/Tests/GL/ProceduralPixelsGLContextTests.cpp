/*
 * Builds a small kit package with a constant and a checker output, links it to a material and two
 * textures, and checks on a real device what ends up on screen. The fixture creates the substance
 * system after the device is up and drops it before the device goes. Generation takes two steps in
 * a fixed order: RunWorkerTurn renders on the test's own thread, then Update uploads the images,
 * and only then can Draw show them. The same path runs again after an input change.
 */
#include "Runtime/Graphics/Tests/GL/DevicePixelFixture.h"

#include "Host/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterialsModule.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Shaders/Material.h"

// A procedural material generated through the worker and drawn on a quad by
// a real device: the pixels are the generators' colours, before and after an
// input change.
namespace DevicePixels
{
namespace
{
class ProceduralPixels : public DevicePixelTest
{
protected:
    void SetUp() override
    {
        RegisterProceduralMaterialsModuleClasses();
        DevicePixelTest::SetUp();
        SetPlayMode(true);
        CreateSubstanceSystem();
    }
    void TearDown() override
    {
        // Goes backwards so that a material is deleted before the textures and package it refers
        // to, while the system still exists. Ids are kept instead of pointers, so an object that
        // is already gone is skipped.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
                DeleteObjectNow(object);
        DestroySubstanceSystem();
        DevicePixelTest::TearDown();
    }
    template <class T>
    T& Make()
    {
        Object* object = Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    ProceduralTexture& MakeOutputTexture(uint32_t output)
    {
        ProceduralTexture& texture = Make<ProceduralTexture>();
        // The output's number sits in the upper 32 bits: output 2 becomes 0x200000000. It has to
        // match an Output in the package.
        texture.m_SubstanceTextureUID = uint64_t(output) << 32;
        texture.m_Format = 1;
        // Alpha is then read from the fourth channel instead of the first, so the tint's alpha of
        // 1 gives 255 and not the 51 of its red.
        texture.m_AlphaSourceIsGrayscale = false;
        texture.Reset();
        texture.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return texture;
    }
    // Over the whole target with the built-in copy shader.
    void Draw(Texture& texture)
    {
        if (m_Blit == nullptr)
            m_Blit = &MakeMaterial(LoadBuiltinShader("Internal-BlitCopy.shader"));
        m_Blit->SetTexture(FastPropertyName("_MainTex").index, &texture);
        GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // A fatal assertion leaves only this helper: the quad is skipped and the caller goes on to
        // read the black clear colour.
        ASSERT_NE(nullptr, m_Blit->SetPass(0));
        DrawQuad(-1, -1, 1, 1);
    }

    std::vector<int> m_Made;
    Orvex::Material* m_Blit = nullptr;
};

TEST_P(ProceduralPixels, AGeneratedTextureIsDrawnAndRedrawnAfterAnInputChange)
{
    using namespace ProceduralKit;
    Package p;
    // The four parameters name input 20 and one component each, which is how the tint reaches the
    // constant generator. The checker has literals only: white, blue and the cell count.
    Output tint{1, kSubstanceGeneratorConstant, 0, 0, {}};
    for (uint32_t c = 0; c < 4; ++c)
        tint.parameters.push_back(Parameter{20, c, 0.0f});
    // Four cells a side: 8 x 8 pixels each on the 32 x 32 target.
    p.outputs = {tint, Output{2, kSubstanceGeneratorChecker, 0, 0, Literals({1, 1, 1, 1, 0, 0, 1, 1, 4})}};
    p.inputs = {Input{20, 3, "tint", {0.2f, 0.4f, 0.6f, 1.0f}, 0.0f, 1.0f, {1}}};
    SubstanceArchive& package = Make<SubstanceArchive>();
    package.SetPackageData(WritePackage(p));
    ProceduralTexture& constant = MakeOutputTexture(1);
    ProceduralTexture& checker = MakeOutputTexture(2);
    ProceduralMaterial& material = Make<ProceduralMaterial>();
    material.Reset();
    material.m_SubstancePackage = PPtr<SubstanceArchive>(&package);
    material.m_Textures = {PPtr<ProceduralTexture>(&constant), PPtr<ProceduralTexture>(&checker)};
    SubstanceInput input;
    input.name = "tint";
    input.internalType = 3;
    input.value.scalar[0] = 0.2f;
    input.value.scalar[1] = 0.4f;
    input.value.scalar[2] = 0.6f;
    input.value.scalar[3] = 1.0f;
    material.m_Inputs = {input};
    // Sizes are powers of two: 4 means 16 pixels.
    material.m_Width = 4;
    material.m_Height = 4;
    material.AwakeAfterLoad(kDefaultAwakeFromLoad);

    GetSubstanceSystem()->RunWorkerTurn();
    GetSubstanceSystem()->Update(false);
    ASSERT_EQ(kProceduralUploadGenerated, constant.GetUploadState());
    Draw(constant);
    // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
    EXPECT_PIXEL_NEAR((Pixel{51, 102, 153, 255}), ReadPixel(16, 16));
    Draw(checker);
    // The samples sit in the middle of 8-pixel cells. One step along either axis changes the
    // colour, a step along both brings white back.
    EXPECT_PIXEL_NEAR((Pixel{255, 255, 255, 255}), ReadPixel(4, 4));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(12, 4));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(4, 12));
    EXPECT_PIXEL_NEAR((Pixel{255, 255, 255, 255}), ReadPixel(12, 12));

    SubstanceInputValue red;
    red.scalar[0] = 1.0f;
    red.scalar[2] = 0.5f;
    red.scalar[3] = 1.0f;
    // The rebuild has to follow the new value before the next Update, or the value is lost.
    GetSubstanceSystem()->SetInputValue(material, "tint", red);
    material.RebuildTextures();
    GetSubstanceSystem()->RunWorkerTurn();
    GetSubstanceSystem()->Update(false);
    Draw(constant);
    // 0.5 times 255 is 127.5, which arrives as 128.
    EXPECT_PIXEL_NEAR((Pixel{255, 0, 128, 255}), ReadPixel(16, 16));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Devices, ProceduralPixels, ::testing::ValuesIn(DeviceKinds()), DeviceKindName);
} // namespace DevicePixels
