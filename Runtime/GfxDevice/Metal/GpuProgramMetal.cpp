/*
 * Turns translated program text into program objects and, for a draw, unpacks a prepared byte
 * buffer into the device's constant ring and texture setters. The buffer carries no tags, so its
 * order must match the parameter table exactly: plain values, then the values of each constant
 * buffer, then one record per texture. The ring's layout must be settled beforehand, because the
 * target address comes from its current block.
 */
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"

#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstring>

GpuProgramMetal::GpuProgramMetal(std::shared_ptr<mtl::Device> device, const std::string& text)
    : m_Program(std::move(device), text)
{
    // AsGpuProgramMetal relies on this tag to make its static_cast valid.
    m_ImplType = kImplType;
    m_NotSupported = !m_Program.IsSupported();
}

GpuProgram* CreateGpuProgramMetal(const std::string& source, CreateGpuProgramOutput&)
{
    // rfind with position 0 matches only at the start, so this is a prefix test.
    if (source.rfind("metal_vs", 0) != 0 && source.rfind("metal_fs", 0) != 0)
        return nullptr;
    std::shared_ptr<mtl::Device> device = GetMetalContext().device;
    if (!device)
        return nullptr;
    return new GpuProgramMetal(device, source);
}

GpuProgramMetal* AsGpuProgramMetal(GpuProgram* program)
{
    return program && program->GetImplType() == GpuProgramMetal::kImplType ? static_cast<GpuProgramMetal*>(program)
                                                                           : nullptr;
}

// Components are packed without padding, so three halves take 6 bytes. Integer types truncate
// toward zero: 2.9 becomes 2 and -2.9 becomes -2.
size_t WriteMetalConstant(uint8_t* dest, int type, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        switch (type)
        {
        case 1:
        {
            const int32_t v = int32_t(values[i]);
            std::memcpy(dest + 4 * i, &v, 4);
            break;
        }
        case 2:
            dest[i] = values[i] != 0.0f ? 1 : 0;
            break;
        case 3:
        {
            const uint16_t h = FloatToHalfThroughTable(values[i]);
            std::memcpy(dest + 2 * i, &h, 2);
            break;
        }
        case 4:
        {
            const int16_t v = int16_t(values[i]);
            std::memcpy(dest + 2 * i, &v, 2);
            break;
        }
        default:
            std::memcpy(dest + 4 * i, &values[i], 4);
            break;
        }
    }
    static const size_t kSizes[5] = {4, 4, 1, 2, 2};
    return size_t(count) * kSizes[std::clamp(type, 0, 4)];
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParamTable& params, const uint8_t* buffer)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (!device || !buffer)
        return;
    const int stage = GetStage();
    // Null while the ring has no buffer; values are then skipped, but the input is still walked so
    // the texture records are found.
    uint8_t* block = device->GetConstantRing().StageData(stage);
    const uint8_t* in = buffer;
    // Captures the read position by reference, so each call continues where the last one stopped.
    auto apply = [&](const std::vector<GpuProgramParamTable::ValueParameter>& values)
    {
        for (const auto& p : values)
        {
            // A single vector takes 16 bytes of input whatever its column count, but only its own
            // columns are written: a float3 fills 12 bytes and leaves the next 4 untouched.
            if (p.rows == 1 && p.arraySize <= 1)
            {
                float v[4];
                std::memcpy(v, in, 16);
                in += 16;
                if (block && p.location >= 0)
                    WriteMetalConstant(block + p.location, p.type, v, std::clamp(int(p.cols), 1, 4));
                continue;
            }
            // Matrices and arrays carry their own float count first: a 4 x 4 matrix is 4 + 16 * 4
            // = 68 bytes. A negative count reads as empty and still consumes its 4 bytes.
            int32_t n = 0;
            std::memcpy(&n, in, 4);
            n = std::max(n, 0);
            std::vector<float> floats(static_cast<size_t>(n));
            if (n > 0)
                std::memcpy(floats.data(), in + 4, size_t(n) * 4);
            in += 4 + size_t(n) * 4;
            if (block && p.location >= 0)
                WriteMetalConstant(block + p.location, p.type, floats.data(), n);
        }
    };
    apply(params.GetValueParams());
    for (const auto& cb : params.GetConstantBuffers())
        apply(cb.values);
    for (const auto& t : params.GetTextureParams())
    {
        TextureBindingRecord record;
        std::memcpy(static_cast<void*>(&record), in, sizeof record);
        in += sizeof record;
        const float bias = stage == kShaderFragment ? record.mipBias : 0.0f;
        device->SetTexture(ShaderType(stage), t.location, t.samplerUnit, record.textureID,
                           TextureDimension(record.GetDimension()), bias);
        // Only the fragment stage passes on texture transforms, and only for locations below 8.
        if (stage == kShaderFragment && t.location < 8)
            device->SetTextureTransform(t.location, TextureDimension(record.GetDimension()),
                                        TexGenMode(record.GetTexGen()), record.IsIdentityMatrix(),
                                        record.matrix.GetPtr());
    }
}
