// The whole class table of the engine against what the player registers at
// start-up and what the builder can describe. It runs in a fresh process: the
// other tests of the executable register module classes of their own, which
// would hide a class the player's start-up leaves out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

using nlohmann::json;

namespace
{
struct TableClass
{
    std::string name;
    int id = 0;
};

// The class id table as the engine's header spells it: every class the
// engine builds has its id there, which files store.
std::vector<TableClass> ReadClassIDTable()
{
    std::ifstream header(ORVEX_CLASS_ID_HEADER);
    std::vector<TableClass> classes;
    const std::regex entry(R"(^\s*CLASS_([A-Za-z0-9_]+)\s*=\s*([0-9]+)\s*,)");
    std::string line;
    while (std::getline(header, line))
    {
        std::smatch match;
        if (std::regex_search(line, match, entry))
            classes.push_back(TableClass{match[1].str(), std::stoi(match[2].str())});
    }
    return classes;
}

// Built, but not the player's: it makes no substance system to generate
// their textures (docs/engine-classes.md).
bool IsProcedural(const std::string& name)
{
    return name == "SubstanceArchive" || name == "ProceduralMaterial" || name == "ProceduralTexture";
}

bool IsConcrete(int classID)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    return rtti != nullptr && !rtti->isAbstract && rtti->factory != nullptr;
}

// Components that live on a RectTransform, as the UI canvas places them.
bool NeedsRectTransform(const std::string& name)
{
    return name == "Canvas" || name == "CanvasGroup" || name == "CanvasRenderer";
}

// What a component needs beside it on its game object to wake up as a user
// would place it.
std::vector<std::string> Companions(int classID)
{
    if (Object::IsDerivedFromClassID(classID, ClassID(Joint)) || classID == ClassID(ConstantForce) ||
        classID == ClassID(WheelCollider))
        return {"Rigidbody"};
    if (Object::IsDerivedFromClassID(classID, ClassID(Joint2D)))
        return {"Rigidbody2D"};
    if (classID == ClassID(SkinnedCloth))
        return {"SkinnedMeshRenderer"};
    if (classID == ClassID(ClothRenderer))
        return {"InteractiveCloth"};
    return {};
}

// One level holding one object of every concrete class of the table: global
// managers in front of the first file, level managers and components (each
// on a game object of its own) in the scene, everything else in the level's
// shared assets. The script behaviour is the demo's ground.
json DescribeEveryClass(const std::vector<TableClass>& table)
{
    json managers = json::array();
    json scene = json::array();
    json assets = json::array();
    for (const TableClass& entry : table)
    {
        if (!IsConcrete(entry.id) || IsProcedural(entry.name))
            continue;
        const int id = entry.id;
        if (id == ClassID(GameObject) || id == ClassID(Transform) || id == ClassID(RectTransform) ||
            id == ClassID(MonoScript) || id == ClassID(PreloadData))
            continue; // the holders of the trees below, and what the builder adds itself
        if (Object::IsDerivedFromClassID(id, ClassID(GlobalGameManager)))
        {
            json manager = {{"class", entry.name}};
            if (id == ClassID(MonoManager))
                manager["fields"] = {{"m_AssemblyNames", {"OrvexEngine.dll", "Assembly-CSharp.dll"}}};
            if (id == ClassID(BuildSettings))
                manager["fields"] = {{"levels", {"Everything"}}};
            managers.push_back(manager);
        }
        else if (Object::IsDerivedFromClassID(id, ClassID(LevelGameManager)))
            scene.push_back({{"class", entry.name}});
        else if (Object::IsDerivedFromClassID(id, ClassID(Component)))
        {
            json components = json::array();
            for (const std::string& companion : Companions(id))
                components.push_back({{"class", companion}});
            if (id == ClassID(MonoBehaviour))
                components.push_back({{"script", "DemoGround"}});
            else
                components.push_back({{"class", entry.name}});
            json tree = {{"gameObject", "Holder." + entry.name}, {"components", components}};
            if (NeedsRectTransform(entry.name))
                tree["rect"] = json::object();
            scene.push_back(tree);
        }
        else
            assets.push_back({{"class", entry.name}, {"name", "Asset." + entry.name}});
    }
    // A plain holder and a rect holder of nothing else.
    scene.push_back({{"gameObject", "Holder.Transform"}});
    scene.push_back({{"gameObject", "Holder.RectTransform"}, {"rect", json::object()}});
    return {{"globalManagers", managers}, {"levels", {{{"scene", scene}, {"sharedAssets", assets}}}}};
}

// Reads a built folder's files and writes their objects back: instance ids
// are handed out per (file, local id) and turned back into the same file
// references on the way out.
class RoundTrip : public FileReferenceConverter
{
public:
    explicit RoundTrip(std::string folder)
        : m_Folder(std::move(folder))
    {
    }

    SerializedFile* Open(const std::string& name)
    {
        std::unique_ptr<SerializedFile>& file = m_Files[name];
        if (file == nullptr)
        {
            file = std::make_unique<SerializedFile>();
            if (!file->OpenFile(m_Folder + "/" + name, ResourceImageGroup(), 7168, 2, 0))
                file.reset();
        }
        return file.get();
    }

    Object* Read(const std::string& fileName, int localID)
    {
        SerializedFile* file = Open(fileName);
        if (file == nullptr)
            return nullptr;
        m_Current = fileName;
        Object* object = nullptr;
        file->SetReferenceConverter(this);
        file->ReadObject(localID, InstanceID(fileName, localID), kCreateObjectDefault, true, object);
        file->SetReferenceConverter(nullptr);
        return object;
    }

    std::vector<uint8_t> Write(const std::string& fileName, Object& object)
    {
        m_Current = fileName;
        std::vector<uint8_t> bytes;
        StreamedBinaryWrite writer;
        writer.SetReferenceConverter(this);
        CacheWriteCursor& cursor = writer.Init(kSerializeForFile);
        MemoryCacheWriter sink(bytes);
        cursor.InitWrite(sink);
        object.TransferWrite(writer);
        cursor.CompleteWriting();
        return bytes;
    }

    void FileReferenceToInstanceID(const FileIdentifierPair& ref, int& out) override
    {
        out = 0;
        if (ref.pathID == 0)
            return;
        const std::deque<ExternalReference>& externals = m_Files[m_Current]->GetExternalRefs();
        if (ref.fileID == 0)
            out = InstanceID(m_Current, int(ref.pathID));
        else if (size_t(ref.fileID) <= externals.size())
            out = InstanceID(externals[size_t(ref.fileID - 1)].pathName, int(ref.pathID));
    }

    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        out = FileIdentifierPair{0, 0};
        auto found = m_Places.find(instanceID);
        if (found == m_Places.end())
            return;
        const auto& [file, localID] = found->second;
        out.pathID = localID;
        if (file == m_Current)
            return;
        const std::deque<ExternalReference>& externals = m_Files[m_Current]->GetExternalRefs();
        for (size_t i = 0; i < externals.size(); i++)
            if (externals[i].pathName == file)
                out.fileID = int(i + 1);
    }

private:
    int InstanceID(const std::string& file, int localID)
    {
        auto [it, added] = m_IDs.emplace(std::make_pair(file, localID), 0);
        if (added)
        {
            m_Next += 2;
            it->second = m_Next;
            m_Places[m_Next] = it->first;
        }
        return it->second;
    }

    std::string m_Folder;
    std::string m_Current;
    std::map<std::string, std::unique_ptr<SerializedFile>> m_Files;
    std::map<std::pair<std::string, int>, int> m_IDs;
    std::map<int, std::pair<std::string, int>> m_Places;
    int m_Next = 70000;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(EngineClassTable, ThePlayersStartUpRegistersEveryClassOfTheTable)
{
    // The registration of the player's start-up, and nothing else.
    RegisterAllEngineClasses();
    Object::InitializeAllClasses();
    const std::vector<TableClass> table = ReadClassIDTable();
    ASSERT_GT(table.size(), 100u) << "the class id table was not read from " << ORVEX_CLASS_ID_HEADER;
    for (const TableClass& entry : table)
    {
        if (IsProcedural(entry.name))
        {
            EXPECT_EQ(nullptr, Object::ClassIDToRTTI(entry.id)) << entry.name << " is the player's now: mend the list";
            continue;
        }
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.id);
        ASSERT_NE(nullptr, rtti) << entry.name << " (" << entry.id << ") is not registered by the player";
        EXPECT_EQ(entry.name, Object::ClassIDToString(entry.id));
        EXPECT_EQ(entry.id, Object::StringToClassID(entry.name)) << entry.name << " cannot be found by its name";
        if (!IsConcrete(entry.id))
            continue;
        Object* object = Object::CreateObjectOfClass(entry.id, 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(nullptr, object) << entry.name << " cannot be created";
        if (object != nullptr)
            DeleteObjectNowSkipPersistence(object);
    }
}

TEST(EngineClassTable, TheBuilderWritesEveryClassAndReadsItBackByteExact)
{
    DataBuilder::InitializeDataBuilderClasses();
    const std::vector<TableClass> table = ReadClassIDTable();
    const json description = DescribeEveryClass(table);

    TestSupport::TempFolder temp{"engine_class_table"};
    const std::string descriptionPath = temp.Join("every-class.json");
    std::ofstream(descriptionPath) << description.dump(2);
    // The player's test plays the same description.
    std::filesystem::create_directories(ORVEX_CLASS_TABLE_OUT);
    std::ofstream(std::string(ORVEX_CLASS_TABLE_OUT) + "/every-class.json") << description.dump(2);

    const std::string folder = temp.Join("folder");
    DataBuilder::DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(descriptionPath, folder))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);

    // Every concrete class of the table is in the folder.
    RoundTrip roundTrip(folder);
    std::map<int, int> objectsOfClass;
    // The shared assets first: behaviours read their fields through their script.
    for (const char* name : {"sharedassets0.assets", "mainData"})
    {
        SerializedFile* file = roundTrip.Open(name);
        ASSERT_NE(nullptr, file) << name;
        const std::vector<uint8_t> bytes = ReadFileBytes(folder + "/" + name);
        for (const ObjectTableEntry& entry : file->GetObjectTable())
        {
            objectsOfClass[entry.classID]++;
            const std::string className = Object::ClassIDToString(entry.classID);
            Object* object = roundTrip.Read(name, entry.localID);
            ASSERT_NE(nullptr, object) << className << " at " << entry.localID << " of " << name << " did not read";
            ASSERT_LE(size_t(entry.byteStart) + entry.byteSize, bytes.size());
            const std::vector<uint8_t> written(bytes.begin() + entry.byteStart,
                                               bytes.begin() + entry.byteStart + entry.byteSize);
            EXPECT_EQ(written, roundTrip.Write(name, *object))
                << className << " (" << name << ", local id " << entry.localID << ") reads back different bytes";
        }
    }
    for (const TableClass& entry : table)
    {
        if (!IsConcrete(entry.id) || entry.id == ClassID(PreloadData) || IsProcedural(entry.name))
            continue;
        EXPECT_GT(objectsOfClass[entry.id], 0) << entry.name << " is not in the built folder";
    }
}
