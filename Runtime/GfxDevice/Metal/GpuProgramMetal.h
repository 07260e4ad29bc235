#pragma once

// Programs of the shader language on Metal: the translated source compiled
// at run time (with its fog variants, MetalProgram), and how a program's
// values reach its block of the per-draw constant buffer.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Metal/MetalProgram.h"

#include <memory>
#include <string>

class GpuProgramMetal : public GpuProgram
{
public:
    static constexpr GpuProgramImplType kImplType = GpuProgramImplType(3);

    GpuProgramMetal(std::shared_ptr<mtl::Device> device, const std::string& text);
    // Writes the values of the prepared buffer into the stage's block and binds the textures.
    void ApplyGpuProgram(const GpuProgramParamTable& params, const uint8_t* buffer) override;

    int GetStage() const { return m_Program.IsVertex() ? kShaderVertex : kShaderFragment; }
    std::shared_ptr<mtl::Function> GetFunction(int fogVariant) { return m_Program.GetFunction(fogVariant); }
    const MetalProgram& GetProgram() const { return m_Program; }

private:
    MetalProgram m_Program;
};

// Null for texts that are not Metal programs; a program whose source did not
// compile exists and reports not supported.
GpuProgram* CreateGpuProgramMetal(const std::string& source, CreateGpuProgramOutput& output);
GpuProgramMetal* AsGpuProgramMetal(GpuProgram* program);

// Writes n components converted to the parameter's data type (0 float,
// 1 int32, 2 bool byte, 3 half, 4 int16); the bytes written.
size_t WriteMetalConstant(uint8_t* dest, int type, const float* values, int count);
