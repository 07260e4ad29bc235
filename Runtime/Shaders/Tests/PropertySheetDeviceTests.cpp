// A material's sheet as the device reads it: a program's parameter table
// filled from a real sheet, with the global sheet and the installed device's
// built-in values behind it.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tests/FakeTexture.h"

using namespace Tintforge;

namespace PropertySheetDeviceTests
{
int ID(const char* name)
{
    return FastPropertyName(name).index;
}

// Installs a recording device and gives the test one sheet of its own. Device, global sheet and
// default slots are process-wide, so both ends of a test reset them.
class SheetOnDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsProcessState();
        // The device must be current before the sheets are used, because look-ups that reach the
        // built-in values read them from the installed device.
        SetGfxDevice(&device);
        Tintforge::Initialize();
        sheet = new PropertySheet();
    }
    void TearDown() override
    {
        // Preparing a default slot caches its texture; the slots are shared.
        for (int dimension = 0; dimension <= kTexDimAny; ++dimension)
            GetDefaultTexEnv(dimension).SetTexture(0, dimension, nullptr, nullptr);
        sheet->Release();
        PropertySheet* fresh = new PropertySheet();
        // The empty sheet is swapped in before the old one is released, so the global pointer
        // refers to a live sheet throughout.
        std::swap(Tintforge::GlobalPropertySheet, fresh);
        fresh->Release();
        ResetGraphicsProcessState();
    }

    // A member rather than a local of SetUp: it has to stay alive until TearDown has released the
    // sheets and uninstalled it.
    RecordingGfxDevice device;
    PropertySheet* sheet = nullptr;
};

TEST_F(SheetOnDevice, ParameterValuesComeFromTheSheetTheGlobalSheetAndTheDevice)
{
    GpuProgramParamTable table;
    table.AddVectorParam(0, 0, 4, "_DeviceTint", -1, nullptr);
    table.AddVectorParam(1, 0, 1, "_DeviceCutoff", -1, nullptr);
    table.AddVectorParam(2, 0, 4, "_Time", -1, nullptr);
    // Four by five makes 20 floats, more than a matrix holds, while "_DeviceShort" below asks for
    // exactly the 16 of a matrix.
    table.AddMatrixParam(3, 0, "_DeviceBones", 4, 5, -1, nullptr);
    table.AddMatrixParam(4, 0, "_DeviceShort", 4, 4, -1, nullptr);
    table.AddBufferParam(5, "_DeviceBuffer", nullptr);

    sheet->SetVectorXYZW(ID("_DeviceTint"), 1, 2, 3, 4);
    GlobalPropertySheet->SetFloat(ID("_DeviceCutoff"), 0.25f);
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecTime, Vector4f(5, 6, 7, 8));
    std::vector<float> bones(20);
    // The values run from 1 to 20, so reading 20 at index 19 proves that the tail was copied too.
    for (size_t i = 0; i < bones.size(); ++i)
        bones[i] = float(i + 1);
    sheet->SetFloatBlock(ID("_DeviceBones"), 20, bones.data());
    std::vector<float> nine(9, 3.0f);
    sheet->SetFloatBlock(ID("_DeviceShort"), 9, nine.data());
    sheet->SetBuffer(ID("_DeviceBuffer"), 0xABCDEF);

    // The 0xCD fill makes bytes that were not written show up; the zeros expected after the
    // cutoff's 0.25 must really have been stored.
    std::vector<uint8_t> buffer(size_t(table.GetValuesSize()), 0xCD);
    GpuProgramPatchRecorder recorder;
    uint8_t* end = table.PrepareValues(*sheet, buffer.data(), buffer.data(), &recorder, nullptr);
    ASSERT_EQ(buffer.data() + buffer.size(), end);

    // Parameters are sorted by name id; find each by the recorded layout.
    const int tint = ID("_DeviceTint");
    const int cutoff = ID("_DeviceCutoff");
    const int time = ID("_Time");
    const int boneName = ID("_DeviceBones");
    const int shortName = ID("_DeviceShort");
    // Name ids depend on which names were registered earlier in the process, so the order is
    // worked out at run time. The buffer is left out because its handle follows all the values.
    std::vector<int> order = {tint, cutoff, boneName, shortName, time};
    std::sort(order.begin(), order.end());
    size_t offset = 0;
    for (int name : order)
    {
        const float* values = reinterpret_cast<const float*>(buffer.data() + offset);
        if (name == tint || name == cutoff || name == time)
        {
            const Vector4f v(values[0], values[1], values[2], values[3]);
            if (name == tint)
                EXPECT_EQ(Vector4f(1, 2, 3, 4), v) << "the sheet's own vector";
            else if (name == cutoff)
                EXPECT_EQ(Vector4f(0.25f, 0, 0, 0), v) << "the global sheet's float";
            else
                EXPECT_EQ(Vector4f(5, 6, 7, 8), v) << "the installed device's built-in value";
            offset += 16;
            continue;
        }
        // A matrix or array parameter is stored as a 32-bit float count followed by the floats.
        int32_t count = 0;
        std::memcpy(&count, buffer.data() + offset, 4);
        const float* floats = reinterpret_cast<const float*>(buffer.data() + offset + 4);
        if (name == boneName)
        {
            ASSERT_EQ(20, count);
            EXPECT_EQ(20.0f, floats[19]) << "an array longer than a matrix arrives whole";
        }
        else
        {
            ASSERT_EQ(16, count);
            EXPECT_EQ(1.0f, floats[0]) << "a block shorter than a matrix gives the identity";
            EXPECT_EQ(0.0f, floats[1]);
            EXPECT_EQ(1.0f, floats[15]);
        }
        // The 20-float block takes 4 + 80 = 84 bytes and the 16-float one 4 + 64 = 68. With three
        // vectors of 16 bytes the walk ends at 200, where the 8-byte handle starts.
        offset += 4 + size_t(count) * 4;
    }
    uint64_t handle = 0;
    std::memcpy(&handle, buffer.data() + offset, 8);
    EXPECT_EQ(0xABCDEFu, handle);

    PropertySource source;
    ASSERT_EQ(1u, recorder.floats.size());
    EXPECT_EQ(cutoff, recorder.floats[0].name);
    // The recorder holds the address of the value inside the global sheet, not a copy, so the
    // pointers themselves are compared.
    EXPECT_EQ(GlobalPropertySheet->FindFloatWithSource(cutoff, &source), recorder.floats[0].source);
    ASSERT_EQ(1u, recorder.vectors.size()) << "the built-in vector is patched, the sheet's own is not";
    EXPECT_EQ(&device.GetBuiltinParamValues().GetVectorParam(kShaderVecTime), recorder.vectors[0].source);
    ASSERT_EQ(1u, recorder.matrices.size()) << "only the defaulted block is patched";
    EXPECT_EQ(shortName, recorder.matrices[0].name);
    // The identity came from no sheet or device, which the recorder shows as a null source.
    EXPECT_EQ(nullptr, recorder.matrices[0].source);
}

TEST_F(SheetOnDevice, TexturesArePreparedFromTheSlotTheLookUpOrderFinds)
{
    GpuProgramParamTable table;
    table.AddTextureParam(0, 3, "_DeviceMainTex", kTexDim2D, nullptr);
    table.AddTextureParam(1, 4, "_DeviceBumpMap", kTexDim2D, nullptr);
    table.AddTextureParam(2, 5, "_DeviceNothing", kTexDim2D, nullptr);

    FakeTexture main(31, kTexDim2D);
    sheet->SetTextureWithScaleOffset(ID("_DeviceMainTex"), &main, 2.0f, 1.0f, 0.0f, 0.0f);
    TexturePropertyDefault bumpDefault;
    bumpDefault.defaultTextureName = "bump";
    bumpDefault.dimension = kTexDim2D;
    // This slot has a default name but no texture of its own, so the look-up has to go on to the
    // device's "bump" slot.
    sheet->SetTexEnvFromDefault(ID("_DeviceBumpMap"), bumpDefault);
    FakeTexture bump(32, kTexDim2D);
    Tintforge::TexEnv& deviceBump = device.GetBuiltinParamValues().GetWritableTexEnvParam(kShaderTexEnvBump);
    deviceBump.SetTextureAndTexelSize(&bump, nullptr, -1);
    // Adding the dimension to 900 lets the resulting id tell which default slot was used.
    SetDefaultTextureIDFunc([](int dimension) -> TextureID { return TextureID(900 + dimension); });

    std::vector<uint8_t> buffer(size_t(table.GetValuesSize()));
    GpuProgramPatchRecorder recorder;
    bool missing = false;
    table.PrepareValues(*sheet, buffer.data(), buffer.data(), &recorder, &missing);
    // The function is process-wide, so it is taken out again. The ids it gave stay cached in the
    // default slots until TearDown clears them.
    SetDefaultTextureIDFunc(nullptr);

    // Texture records follow in the order they were added.
    struct Expected
    {
        const char* name;
        TextureID texture;
        int samplerUnit;
        bool identity;
    } expected[] = {
        {"_DeviceMainTex", 31, 3, false},
        {"_DeviceBumpMap", 32, 4, true},
        // Looked up in any dimension: the default slot of "any".
        {"_DeviceNothing", 900 + kTexDimAny, 5, true},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        TextureBindingRecord record;
        // The table has texture parameters only, so the records start at offset zero and lie back
        // to back.
        std::memcpy(&record, buffer.data() + i * sizeof(record), sizeof(record));
        EXPECT_EQ(expected[i].texture, record.textureID) << expected[i].name;
        EXPECT_EQ(ID(expected[i].name), record.nameID) << expected[i].name;
        EXPECT_EQ(expected[i].samplerUnit, record.samplerUnit) << expected[i].name;
        // The dimension is the one the parameter declared. The third record says 2D although its
        // texture came from the slot for any dimension.
        EXPECT_EQ(kTexDim2D, record.GetDimension()) << expected[i].name;
        EXPECT_EQ(expected[i].identity, record.IsIdentityMatrix()) << expected[i].name;
    }
    TextureBindingRecord main0;
    std::memcpy(&main0, buffer.data(), sizeof(main0));
    EXPECT_EQ(2.0f, main0.matrix[0]) << "the slot's scale reaches the texture matrix";

    // The main texture came from the sheet itself and needs no patch, which leaves the bump map
    // and the defaulted one.
    ASSERT_EQ(2u, recorder.textures.size()) << "the device's slot and the default are patched";
    EXPECT_EQ(ID("_DeviceBumpMap"), recorder.textures[0].name);
    EXPECT_TRUE(missing) << "a default texture is reported";
    // The slot belongs to the device, while the texture is a local of this test, so it is unbound
    // before it goes.
    deviceBump.SetTextureAndTexelSize(nullptr, nullptr, -1);
}
} // namespace PropertySheetDeviceTests
