#pragma once

// Shader assets, materials and runtime shaders on the recording device: the
// classes registered once, a ScriptMapper in its slot, built-in shaders served
// from a table the test fills, and GLES 3 program texts built as stand-in GPU
// programs ("unsupported" in a text makes one that reports itself unsupported;
// "revocable" one that stops being supported while revoked).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace ShaderRuntimeTests
{
// Interns a property name.
int ID(const char* name);
// The "revocable" stand-in programs report themselves unsupported while set.
void RevokeStandInPrograms(bool revoked);

class ShaderRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shader asset holding the text, parsed; registered under its declared
    // name in the ScriptMapper when `registerName` is set.
    Shader* MakeShader(const std::string& text, bool registerName = true);
    // Makes the shader a built-in resource of that name.
    void AddBuiltin(const std::string& resourceName, Shader* shader);
    // The error shader every test has: one pass with a vertex program.
    Shader* InstallErrorShader();
    Orvex::Material* MakeMaterial(Shader* shader);
    Object* Track(Object* object);

    RecordingGfxDevice device;
    ScriptMapper* mapper = nullptr;

private:
    std::vector<int> m_Objects;
};

// An object's fields as the binary writer stores them, and read back.
std::vector<uint8_t> WriteObject(Object& object);
void ReadObject(Object& object, const std::vector<uint8_t>& bytes);

// A pass body with a GLES 3 vertex program that reads the given vector names.
std::string ProgramPass(const std::string& name, const std::string& extra = "",
                        const std::vector<std::string>& vectors = {});
} // namespace ShaderRuntimeTests
