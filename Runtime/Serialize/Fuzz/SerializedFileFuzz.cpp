// Feeds arbitrary bytes to the serialized-file reader, twice: the raw reader
// (open from memory, read every object the table offers), then the persistent
// manager's loading path (the same bytes as a memory file, every object loaded
// by instance id, references translated and objects awakened as the engine
// does). Any crash, sanitizer report or leak is a finding. With
// ORVEX_FUZZ_SEED_DIR set, start-up first writes a few valid files there as
// seeds.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace
{
// One field of each kind the binary reader handles.
class FuzzAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassIDStatic = 4090;
    static int GetClassIDStatic() { return kClassIDStatic; }
    static const char* GetClassStringStatic() { return "FuzzAsset"; }
    int GetClassIDVirtual() const override { return kClassIDStatic; }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode)
    {
        return ::ProduceObject<FuzzAsset>(label, mode);
    }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassIDStatic, Super::GetClassIDStatic(), "FuzzAsset", sizeof(FuzzAsset), &Produce,
                              false);
    }

    FuzzAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Int, "m_Int");
        transfer.Transfer(m_Byte, "m_Byte");
        transfer.Align();
        transfer.Transfer(m_Strings, "m_Strings");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Map, "m_Map");
        transfer.Transfer(m_Refs, "m_Refs");
        uint32_t size = uint32_t(m_Blob.size());
        transfer.TransferTypeless(&size, "m_Blob");
        if (transfer.IsReading())
            m_Blob.resize(size);
        transfer.TransferTypelessData(size, m_Blob.data());
    }

    int32_t m_Int = 0;
    uint8_t m_Byte = 0;
    std::vector<std::string> m_Strings;
    std::vector<float> m_Floats;
    std::map<std::string, std::vector<int32_t>> m_Map;
    std::vector<PPtr<FuzzAsset>> m_Refs;
    std::vector<uint8_t> m_Blob;
};
IMPLEMENT_OBJECT_SERIALIZE(FuzzAsset)

void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

void WriteSeeds(const std::string& folder)
{
    for (uint32_t version : {9u, 8u, 6u})
    {
        FuzzAsset* a = static_cast<FuzzAsset*>(
            Object::CreateObjectOfClass(FuzzAsset::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
        FuzzAsset* b = static_cast<FuzzAsset*>(
            Object::CreateObjectOfClass(FuzzAsset::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
        a->SetName("seed");
        a->m_Strings = {"one", "three"};
        a->m_Floats = {1, 2};
        a->m_Map["k"] = {1, 2, 3};
        a->m_Refs.push_back(PPtr<FuzzAsset>(b));
        a->m_Blob = {1, 2, 3};
        SerializedFileWriter::Settings settings;
        settings.version = version;
        settings.widePathIDs = version == 9;
        SerializedFileWriter writer(settings);
        writer.AddObject(1, *a);
        writer.AddObject(2, *b);
        ExternalReference external;
        external.pathName = "library/other";
        writer.AddExternal(external);
        writer.WriteToFile(folder + "/seed_v" + std::to_string(version));
        DeleteObjectNowSkipPersistence(a);
        DeleteObjectNowSkipPersistence(b);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterClassCallbacks(FuzzAsset::kClassIDStatic, FuzzAsset::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    SetPreLogHook(QuietLog);
    SetConsoleHook(QuietConsole);
    if (const char* folder = std::getenv("ORVEX_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

namespace
{
// Through the manager: a memory file under a fixed name, every object loaded
// on demand, then everything that came alive deleted and the file unloaded so
// the next input starts from the same state.
void LoadThroughManager(std::vector<uint8_t>& bytes, const std::vector<int>& localIDs)
{
    static const std::string kPath = "fuzz:/input";
    PersistentManager& manager = GetPersistentManager();
    uint8_t* block = bytes.data();
    if (!manager.LoadFromMemory(kPath, &block, bytes.size()))
        return;
    std::vector<int> instanceIDs;
    instanceIDs.reserve(localIDs.size());
    for (int localID : localIDs)
        instanceIDs.push_back(manager.GetInstanceIDForPath(kPath, localID));
    for (int instanceID : instanceIDs)
        manager.ReadObject(instanceID);
    for (int instanceID : instanceIDs)
        if (Object* object = FindObjectByInstanceID(instanceID))
            DeleteObjectNowSkipPersistence(object);
    manager.UnloadStream(kPath);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy so the sanitizer sees any read past the input.
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.empty() ? nullptr : bytes.data();
    // Alternate between the normal and the built-in (no version check) path.
    const uint32_t options = size > 0 && (data[size - 1] & 1) ? kSerializedFileBuiltinResources : 0;
    std::vector<int> ids;
    {
        SerializedFile file;
        if (block == nullptr || !file.OpenMemory(&block, bytes.size(), 0, options))
            return 0;
        file.GetAllLocalIDs(ids);
        for (int localID : ids)
        {
            Object* object = nullptr;
            file.ReadObject(localID, 2, kCreateObjectFromNonMainThread, true, object);
            if (object != nullptr)
                Object::DestructAndFree(object);
        }
    }
    LoadThroughManager(bytes, ids);
    // Every id and path name an input mentions stays known to the manager;
    // a fresh one per input keeps memory flat and each input reproducible alone.
    DeletePersistentManager();
    CreatePersistentManager();
    return 0;
}
