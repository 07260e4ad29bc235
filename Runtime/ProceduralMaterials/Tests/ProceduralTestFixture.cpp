/*
 * Brings up the engine state that a procedural-material test needs and takes it down again
 * afterwards. Class registration happens once per process, while the device, the substance system
 * and the log hooks are set up anew for each test. The Make helpers build objects from code and
 * note their instance ids in m_Objects, which TearDown walks to delete whatever is left.
 * MakePackage, MakeTexture and MakeMaterial build on one another: a material refers to a package
 * and textures made earlier, and its inputs mirror those written by TestPackageBytes.
 */
#include "Runtime/ProceduralMaterials/Tests/ProceduralTestFixture.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterialsModule.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"

namespace ProceduralTestFixture
{
std::vector<std::string>& ProceduralLogs()
{
    // Built on first use and shared by the log hook and the tests; it outlives a single test, so
    // SetUp has to empty it.
    static std::vector<std::string> logs;
    return logs;
}

namespace
{
void ProceduralRecordLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned, int)
{
    ProceduralLogs().push_back(message);
}

int ProceduralSilence(int, const char*, va_list)
{
    return 0;
}
} // namespace

void ProceduralTest::SetUp()
{
    // The initializer of a function-local static runs once, so later tests in the same process
    // skip the registration.
    static const bool done = []
    {
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterShaderClasses();
        RegisterTextureClassCallbacks();
        RegisterProceduralMaterialsModuleClasses();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)done;
    substanceKitClearFailures();
    SetPlayMode(true);
    Texture::ResetGlobalSettings();
    m_Device = std::make_unique<UploadDevice>();
    SetGfxDevice(m_Device.get());
    CreateSubstanceSystem();
    // Emptied before the hook goes in: a test sees neither an earlier test's messages nor those of
    // the set-up steps above.
    ProceduralLogs().clear();
    SetPreLogHook(&ProceduralRecordLog);
    SetConsoleHook(&ProceduralSilence);
}

void ProceduralTest::TearDown()
{
    if (HasFailure())
        for (const std::string& message : ProceduralLogs())
            std::printf("log: %s\n", message.c_str());
    // The worker stops before any object is deleted, so it cannot be running while its materials
    // and textures go away.
    System().StopWorker();
    // Newest first, so a material goes before the package and textures it refers to. Looking up
    // ids instead of keeping pointers lets objects that are already gone be skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DeleteObjectNow(object);
    m_Objects.clear();
    DestroySubstanceSystem();
    // The global device pointer is not an owner; it is cleared before m_Device frees the device.
    SetGfxDevice(nullptr);
    m_Device.reset();
    substanceKitClearFailures();
    SetPreLogHook(nullptr);
    SetConsoleHook(nullptr);
}

void ProceduralTest::Destroy(Object& object)
{
    // The id is read while the object still exists, and leaves m_Objects so that TearDown does not
    // look it up again.
    const int id = object.GetInstanceID();
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), id), m_Objects.end());
    DeleteObjectNow(&object);
}

std::vector<uint8_t> ProceduralTest::TestPackageBytes()
{
    using namespace ProceduralKit;
    Package p;
    Output tint{1, kSubstanceGeneratorConstant, 0, 0, {}};
    // One parameter for each component 0 to 3, all naming input 20, which is "tint" below.
    for (uint32_t c = 0; c < 4; ++c)
        tint.parameters.push_back(Parameter{20, c, 0.0f});
    p.outputs = {tint, Output{2, kSubstanceGeneratorChecker, 0, 0, Literals({1, 1, 1, 1, 0, 0, 0, 0.5f, 4})}};
    // The last field of input 20 holds 1, the output whose parameters name it; no parameter names
    // input 21, so its list is empty.
    p.inputs = {Input{20, 3, "tint", {0.2f, 0.4f, 0.6f, 1.0f}, 0.0f, 1.0f, {1}},
                Input{21, 4, "$randomseed", {0, 0, 0, 0}, 0.0f, 1000.0f, {}}};
    return WritePackage(p);
}

SubstanceArchive& ProceduralTest::MakePackage()
{
    SubstanceArchive& package = Make<SubstanceArchive>("package");
    package.SetPackageData(TestPackageBytes());
    return package;
}

ProceduralTexture& ProceduralTest::MakeTexture(uint32_t output, int format)
{
    ProceduralTexture& texture = Make<ProceduralTexture>("texture");
    // The output number fills the upper 32 bits: output 2 gives 0x200000000. The cast comes first
    // because shifting a 32-bit value by 32 is undefined.
    texture.m_SubstanceTextureUID = uint64_t(output) << 32;
    texture.m_Format = format;
    texture.Reset();
    texture.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

SubstanceInput ProceduralTest::ColorInput(const char* name, float r, float g, float b, float a)
{
    SubstanceInput input;
    input.name = name;
    // The same type number that TestPackageBytes gives "tint".
    input.internalType = 3;
    input.value.scalar[0] = r;
    input.value.scalar[1] = g;
    input.value.scalar[2] = b;
    input.value.scalar[3] = a;
    return input;
}

ProceduralMaterial& ProceduralTest::MakeMaterial(SubstanceArchive& package,
                                                 const std::vector<ProceduralTexture*>& textures, int loadingBehavior,
                                                 uint32_t flags, const char* name)
{
    ProceduralMaterial& material = Make<ProceduralMaterial>(name);
    material.Reset();
    material.m_SubstancePackage = PPtr<SubstanceArchive>(&package);
    for (ProceduralTexture* texture : textures)
        material.m_Textures.push_back(PPtr<ProceduralTexture>(texture));
    material.m_Inputs = {ColorInput("tint", 0.2f, 0.4f, 0.6f, 1.0f)};
    SubstanceInput seed;
    seed.name = "$randomseed";
    seed.internalType = 4;
    // "$randomseed" is the second entry of the package's inputs, hence index 1.
    seed.internalIndex = 1;
    material.m_Inputs.push_back(seed);
    material.m_PrototypeName = name;
    material.m_Width = 4;
    material.m_Height = 3;
    material.m_LoadingBehavior = loadingBehavior;
    material.SetFlags(flags);
    // Awakening comes last because it asks for generation, which needs the package, textures,
    // inputs and size set above.
    material.AwakeAfterLoad(kDefaultAwakeFromLoad);
    return material;
}

const UploadRecord* ProceduralTest::LastUpload(const Texture& texture) const
{
    // Searched from the newest record back. The returned pointer points into the uploads vector,
    // so a later upload may invalidate it.
    for (auto it = m_Device->uploads.rbegin(); it != m_Device->uploads.rend(); ++it)
        if (it->texture == int(texture.GetTextureID()))
            return &*it;
    return nullptr;
}
} // namespace ProceduralTestFixture
