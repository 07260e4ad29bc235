#include "Runtime/Shaders/Tests/ShaderRuntimeTestFixture.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/Runtime/PassState.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"

namespace ShaderRuntimeTests
{
namespace
{
std::map<std::string, Shader*>& Builtins()
{
    static std::map<std::string, Shader*> builtins;
    return builtins;
}

// Uses find and not operator[], so asking for an unknown name gives null and adds no empty entry.
Shader* BuiltinFromTable(const char* name)
{
    auto it = Builtins().find(name);
    return it != Builtins().end() ? it->second : nullptr;
}

bool gRevoked = false;

// Does no GPU work and only answers whether it is supported. The fixed part of the answer is set
// at construction, while the revoked flag is read on each call, so programs that already exist
// change their answer when it flips.
class StandInProgram : public GpuProgram
{
public:
    StandInProgram(bool supported, bool revocable)
        : m_Revocable(revocable)
    {
        m_ImplType = kGpuProgramImplGLSL;
        m_NotSupported = !supported;
    }
    void ApplyGpuProgram(const GpuProgramParamTable&, const uint8_t*) override {}
    bool IsSupported() const override { return GpuProgram::IsSupported() && !(m_Revocable && gRevoked); }

private:
    bool m_Revocable;
};

GpuProgram* MakeStandInProgram(const std::string& text, CreateGpuProgramOutput&)
{
    // "unsupported" anywhere in the text turns support off, and "revocable" ties it to the flag. A
    // text with neither is supported throughout.
    return new StandInProgram(text.find("unsupported") == std::string::npos,
                              text.find("revocable") != std::string::npos);
}

void RegisterClassesOnce()
{
    // Class registration lasts for the process and is not undone by TearDown, so later tests skip
    // it. Classes are registered before InitializeAllClasses and the manager slots come last.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterNativeClasses();
    RegisterShaderClasses();
    Object::InitializeAllClasses();
    InitializeManagerSlotClassIDs();
}
} // namespace

void RevokeStandInPrograms(bool revoked)
{
    gRevoked = revoked;
}

int ID(const char* name)
{
    return FastPropertyName(name).index;
}

std::vector<uint8_t> WriteObject(Object& object)
{
    std::vector<uint8_t> bytes;
    StreamedBinaryWrite writer;
    MemoryCacheWriter sink(bytes);
    // The writer and the reader below are both started with the same flags value, 0, so the bytes
    // can be read back.
    writer.Init(0).InitWrite(sink);
    object.TransferWrite(writer);
    writer.GetCursor().CompleteWriting();
    return bytes;
}

void ReadObject(Object& object, const std::vector<uint8_t>& bytes)
{
    StreamedBinaryRead reader;
    MemoryCacheReader source(bytes);
    CacheReadCursor& cursor = reader.Init(0);
    cursor.InitRead(source, 0, bytes.size());
    object.TransferRead(reader);
    cursor.EndRead();
}

std::string ProgramPass(const std::string& name, const std::string& extra, const std::vector<std::string>& vectors)
{
    std::string text = "Pass { Name \"" + name + "\" " + extra + " Program \"vp\" { SubProgram \"gles3 \" { ";
    int reg = 0;
    for (const std::string& vector : vectors)
        text += "Vector " + std::to_string(reg++) + " [" + vector + "] ";
    return text + "\"!!GLES3 void main() {}\" } } }\n";
}

void ShaderRuntimeTest::SetUp()
{
    RegisterClassesOnce();
    ResetGraphicsProcessState();
    SetGfxDevice(&device);
    SetGlslGpuProgramFactory(&MakeStandInProgram);
    Tintforge::Initialize();
    Tintforge::SetGlobalFogMode(0);
    Tintforge::SetPassStencilEnabled(true);
    Tintforge::GetShaderBlendCaps() = Tintforge::ShaderBlendCaps();
    GetGlobalShaderKeywordSet().Reset();
    SetActiveColorSpaceFunc(nullptr);
    Builtins().clear();
    SetBuiltinShaderSource(&BuiltinFromTable);
    mapper = static_cast<ScriptMapper*>(ScriptMapper::Produce(kMemDefault, kCreateObjectDefault));
    // The ID has to be assigned before Track, which stores the ID and not the pointer.
    Object::AssignNewInstanceID(mapper);
    Track(mapper);
    SetGameManager(kScriptMapper, mapper);
}

void ShaderRuntimeTest::TearDown()
{
    RevokeStandInPrograms(false);
    // Newest first, so a material goes before the shader it was made from, and the mapper, tracked
    // first, goes last. An object that the test already deleted is no longer found by its ID and
    // is skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DeleteObjectNow(object);
    m_Objects.clear();
    SetGameManager(kScriptMapper, nullptr);
    Shader::DeleteDefaultRuntimeShader();
    Shader::ProcessShadersWithErrors();
    Builtins().clear();
    SetBuiltinShaderSource(nullptr);
    Tintforge::SetGrabPassServices(nullptr);
    Tintforge::ForgetGrabTextures();
    SetGlslGpuProgramFactory(nullptr);
    SetActiveColorSpaceFunc(nullptr);
    GetGlobalShaderKeywordSet().Reset();
    ResetGraphicsProcessState();
}

Object* ShaderRuntimeTest::Track(Object* object)
{
    m_Objects.push_back(object->GetInstanceID());
    return object;
}

Shader* ShaderRuntimeTest::MakeShader(const std::string& text, bool registerName)
{
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    Track(shader);
    // The text goes in before the name is asked for, since the name is the one the text declares.
    shader->SetScriptText(text);
    if (registerName)
        mapper->AddShader(*shader, shader->GetShaderName());
    return shader;
}

void ShaderRuntimeTest::AddBuiltin(const std::string& resourceName, Shader* shader)
{
    // The table does not own the shader; a second call with the same name replaces the entry.
    Builtins()[resourceName] = shader;
}

Shader* ShaderRuntimeTest::InstallErrorShader()
{
    Shader* error = MakeShader("Shader \"Hidden/InternalErrorShader\" { SubShader { " +
                                   ProgramPass("ERROR", "", {"_ErrorColor"}) + " } }",
                               false);
    AddBuiltin("Internal-ErrorShader.shader", error);
    // Called after AddBuiltin so that the lookup can find the shader in the table.
    Shader::GetErrorShader();
    return error;
}

Orvex::Material* ShaderRuntimeTest::MakeMaterial(Shader* shader)
{
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, 0);
    Track(material);
    return material;
}
} // namespace ShaderRuntimeTests
