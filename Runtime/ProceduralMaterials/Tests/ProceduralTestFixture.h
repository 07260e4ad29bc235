#pragma once

// The procedural-material tests' fixture: the module's classes registered,
// a device that records 2D uploads, the processing system created (its
// worker only where a test starts it), logs recorded, and a small package:
// output 1 a constant coloured by the float4 input "tint", output 2 a
// checker, input "$randomseed".

#include <gtest/gtest.h>

#include <cstdarg>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Host/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

namespace ProceduralTestFixture
{
struct UploadRecord
{
    int texture;
    int width, height, format, mipCount;
    uint32_t flags;
    int skip;
    std::vector<uint8_t> bytes;
};

class UploadDevice : public RecordingGfxDevice
{
public:
    std::vector<UploadRecord> uploads;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int usageMode, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                            skipMipLevels, usageMode, colorSpace);
        uploads.push_back(UploadRecord{int(texture), width, height, int(format), mipCount, uploadFlags, skipMipLevels,
                                       std::vector<uint8_t>(data, data + dataSize)});
    }
};

std::vector<std::string>& ProceduralLogs();

class ProceduralTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Made from code without its awake step.
    template <class T>
    T& Make(const char* name = "")
    {
        Object* object = Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault);
        object->SetName(name);
        m_Objects.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    void Destroy(Object& object);

    static std::vector<uint8_t> TestPackageBytes();
    SubstanceArchive& MakePackage();
    // A texture of package output `output` with the output format choice.
    ProceduralTexture& MakeTexture(uint32_t output, int format);
    // A material of the package with the given textures and the package's
    // inputs, awakened after load (which asks for its generation).
    ProceduralMaterial& MakeMaterial(SubstanceArchive& package, const std::vector<ProceduralTexture*>& textures,
                                     int loadingBehavior = 1, uint32_t flags = 0, const char* name = "material");
    static SubstanceInput ColorInput(const char* name, float r, float g, float b, float a);

    SubstanceSystem& System() { return *GetSubstanceSystem(); }
    UploadDevice& Device() { return *m_Device; }
    // The last upload to a texture, or null.
    const UploadRecord* LastUpload(const Texture& texture) const;

    std::vector<int> m_Objects;
    std::unique_ptr<UploadDevice> m_Device;
};
} // namespace ProceduralTestFixture

using ProceduralTestFixture::ProceduralLogs;
using ProceduralTestFixture::ProceduralTest;
