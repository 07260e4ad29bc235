#include <gtest/gtest.h>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace CanvasRendererStencilTests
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
} // namespace CanvasRendererStencilTests
