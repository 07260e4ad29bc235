#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/ManagerContext.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace CanvasMaterialTests
{
using Orvex::Material;

float FloatOf(int materialID, const char* name)
{
    Object* object = PPtr<Object>::FromInstanceID(materialID).Resolve();
    EXPECT_NE(nullptr, object);
    return object != nullptr ? static_cast<Material*>(object)->GetFloat(FastPropertyName(name).index) : -1.0f;
}

TEST(CanvasRendererStencil, AMaskCopiesItsMaterialToWriteAndToClearTheNextStencilLevel)
{
    RegisterShaderClasses();
    Object::InitializeAllClasses();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    shader->SetScriptText(R"(Shader "StencilTest" {
Properties {
    _Stencil ("Stencil", Float) = 1
    _StencilOp ("Op", Float) = 0
    _StencilReadMask ("Read", Float) = 255
    _StencilWriteMask ("Write", Float) = 255
    _ColorMask ("Mask", Float) = 15
}
SubShader { Pass { } }
})");
    Material* source = Material::CreateMaterial(shader, 13);
    UI::CanvasRenderer renderer(kMemBaseObject, kCreateObjectDefault);
    renderer.SetMaterial(source, nullptr);
    renderer.SetIsMask(true);
    ASSERT_NE(0, renderer.GetMaskMaterialID());
    ASSERT_NE(0, renderer.GetUnmaskMaterialID());
    struct Case
    {
        const char* property;
        float mask, unmask;
    };
    const Case cases[] = {{"_Stencil", 3, 3},
                          {"_StencilWriteMask", 2, 2},
                          {"_StencilReadMask", 1, 3},
                          {"_StencilOp", 2, 1},
                          {"_ColorMask", 15, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(c.mask, FloatOf(renderer.GetMaskMaterialID(), c.property));
        EXPECT_EQ(c.unmask, FloatOf(renderer.GetUnmaskMaterialID(), c.property));
    }
    EXPECT_EQ(1.0f, source->GetFloat(FastPropertyName("_Stencil").index)) << "the source stays as it was";

    // Dropping the mask flag destroys both copies.
    const int maskID = renderer.GetMaskMaterialID();
    renderer.SetIsMask(false);
    EXPECT_EQ(0, renderer.GetMaskMaterialID());
    EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(maskID).Resolve());
    DeleteObjectNow(source);
    DeleteObjectNow(shader);
    SetGfxDevice(nullptr);
}
} // namespace CanvasMaterialTests

namespace CanvasMaterialTests
{
TEST(CanvasDefaultMaterials, AreFoundByShaderNameNamedAndKept)
{
    RegisterShaderClasses();
    Object::InitializeAllClasses();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    auto* mapper = static_cast<ScriptMapper*>(ScriptMapper::Produce(kMemDefault, kCreateObjectDefault));
    Object::AssignNewInstanceID(mapper);
    SetGameManager(kScriptMapper, mapper);
    struct Case
    {
        const char* shaderName;
        Material* (*get)();
        const char* materialName;
    };
    const Case cases[] = {{"UI/Default", &UI::GetDefaultUIMaterial, "Default UI Material"},
                          {"UI/Default Font", &UI::GetDefaultUITextMaterial, "Default Text Material"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shaderName);
        Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        shader->SetScriptText(std::string("Shader \"") + c.shaderName + "\" { SubShader { Pass { } } }");
        mapper->AddShader(*shader, c.shaderName);
        Material* material = c.get();
        EXPECT_EQ(shader, material->GetShader());
        EXPECT_STREQ(c.materialName, material->GetName());
        EXPECT_EQ(13, int(material->GetHideFlags()));
        EXPECT_EQ(material, c.get()) << "made once";
        DeleteObjectNow(material);
        Material* again = c.get();
        EXPECT_NE(nullptr, again) << "a destroyed one is made again";
        DeleteObjectNow(again);
        DeleteObjectNow(shader);
    }
    SetGameManager(kScriptMapper, nullptr);
    DeleteObjectNow(mapper);
    SetGfxDevice(nullptr);
}
} // namespace CanvasMaterialTests
