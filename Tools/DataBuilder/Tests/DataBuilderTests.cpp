/*
 * Checks the data builder by turning JSON descriptions into serialized files and reading the
 * results back through two routes: a small folder reader defined here, and the persistent manager.
 * Two test-only classes, registered before the first test runs, supply fields of many kinds so
 * that values, defaults and references can be compared one by one. One two-level description is
 * shared by several tests, so its names, local ids and object order are relied on far from where
 * it is written. The other tests start from valid input, break one thing at a time, and look for a
 * particular piece of the error text, often also checking that nothing was built or overwritten.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/TestSupport/TestClass.h"
#include "Tools/DataBuilder/DataBuilder.h"

using nlohmann::json;
using namespace DataBuilder;

namespace
{
// Classes the builder has never heard of: fields of every kind the transfer
// moves. Ids below 236 that no engine class uses (the derivation test needs them).
class DBTestAsset : public NamedObject
{
    ORVEX_TEST_CLASS(DBTestAsset, NamedObject, 112, "DBTestAsset", false)
    DECLARE_OBJECT_SERIALIZE()
public:
    DBTestAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    void Reset() override
    {
        // The base class resets its own state first; the two defaults below are then laid over it.
        // The in-class initialiser of m_Count is 0, not 7, so a builder that skipped this method
        // would be noticed.
        Super::Reset();
        m_Count = 7; // a default the description does not override must survive
        // A single element lets two outcomes be told apart: Steel leaves the field out and must
        // keep 0.5, while Iron gives an empty array and must end up with nothing.
        m_Weights = {0.5f};
    }

    // One template serves both reading and writing, so the order of the calls is the byte layout.
    // Moving a line changes the type tree and the default bytes, and the truncation test depends
    // on the base class's name coming first with m_Count right behind it.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Flag, "m_Flag");
        // Pads after the one-byte bool. The same happens after the two-byte m_Small, so the fields
        // that follow them do not start at an odd offset.
        transfer.Align();
        transfer.Transfer(m_Small, "m_Small");
        transfer.Align();
        transfer.Transfer(m_Wide, "m_Wide");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_Table, "m_Table");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Tint, "m_Tint");
        // When writing, this is the real byte count. When reading, the next call replaces it with
        // the stored count, which is why it is a local variable passed by address.
        uint32_t size = uint32_t(m_Data.size());
        transfer.TransferTypeless(&size, "m_Data");
        if (transfer.IsReading())
            m_Data.resize(size);
        // The vector is resized before this line so that data() points at enough room for the
        // incoming bytes. Taking the pointer earlier would leave it dangling once the resize
        // reallocates.
        transfer.TransferTypelessData(size, m_Data.data());
        // A reference to the same class lets descriptions form chains and loops, such as Rope to
        // Steel to Iron and back to Rope in the preload test.
        transfer.Transfer(m_Next, "m_Next");
    }

    int32_t m_Count = 0;
    bool m_Flag = false;
    int16_t m_Small = 0;
    // Unsigned and 64 bits wide so that the largest value, 18446744073709551615, can be tried. A
    // number passed through a double on the way would not keep it exactly.
    uint64_t m_Wide = 0;
    std::vector<float> m_Weights;
    std::map<std::string, int32_t> m_Table;
    Vector3f m_Offset;
    ColorRGBAf m_Tint;
    std::vector<uint8_t> m_Data;
    PPtr<DBTestAsset> m_Next;
};

// A component for the scene side of the tests. It holds one reference that usually crosses into a
// shared assets file and a list of references that stay inside the scene.
class DBTestComponent : public Component
{
    ORVEX_TEST_CLASS(DBTestComponent, Component, 113, "DBTestComponent", false)
    DECLARE_OBJECT_SERIALIZE()
public:
    DBTestComponent(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base class moves the m_GameObject reference that the descriptions set on this
        // component, so it has to run even though the field is not named here.
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Asset, "m_Asset");
        // A list of references checks that each element is converted on its own: the shared
        // description puts Gun.T first and null second, and both must keep their places.
        transfer.Transfer(m_Targets, "m_Targets");
    }

    float m_Speed = 0.0f;
    PPtr<DBTestAsset> m_Asset;
    std::vector<PPtr<Transform>> m_Targets;
};

IMPLEMENT_OBJECT_SERIALIZE(DBTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(DBTestComponent)

// The classes are set up once per process, by whichever suite starts first
// (the script suite does too), so the test classes go in before any test runs.
class DBTestClassesEnvironment : public ::testing::Environment
{
public:
    // Googletest runs environment set-up before the first test of the program, which puts
    // registration ahead of the class initialisation done in the fixture below.
    void SetUp() override
    {
        TestSupport::RegisterClassCallbacksOnce<DBTestAsset>();
        TestSupport::RegisterClassCallbacksOnce<DBTestComponent>();
    }
};
// The variable exists only so that its initialiser runs during static initialisation, before the
// tests start. Googletest takes ownership of the environment, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const gDBTestClassesEnvironment =
    ::testing::AddGlobalTestEnvironment(new DBTestClassesEnvironment);

// Googletest makes a new fixture object for each test, so each one gets its own temporary folder
// and files of the same name in two tests cannot meet.
class DataBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal check placed before the initialisation call: once the class system is set up
        // without the test classes, the later tests would fail with far less obvious messages.
        ASSERT_TRUE(ClassCallbacksRegistered(DBTestAsset::kClassIDStatic))
            << "the test classes must be registered before the class system is initialised";
        InitializeDataBuilderClasses();
    }

    // A path in a fresh folder of this test's own; nothing is there yet.
    std::string FolderPath(const std::string& name) const { return m_Temp.Join(name); }

    TestSupport::TempFolder m_Temp{"databuilder"};
};

// Reads a built folder back with the serialized-file reader: every object gets
// an instance id of its own, references are converted through each file's
// external list.
class FolderReader
{
public:
    explicit FolderReader(const std::string& folder)
        : m_Folder(folder)
    {
    }

    // Keeps one SerializedFile per name in the map, so repeated calls return the same object, and
    // pointers to it and to its object table stay usable for as long as the reader lives.
    SerializedFile* Open(const std::string& name)
    {
        auto& file = m_Files[name];
        if (file == nullptr)
        {
            file = std::make_unique<SerializedFile>();
            if (!file->OpenFile(m_Folder + "/" + name, ResourceImageGroup(), 7168, 2, 0))
                return nullptr;
        }
        return file.get();
    }

    // Gives each pair of file name and local id a number the first time it is asked for and the
    // same number after that. Nothing is opened, so a test can also ask for the id of an object in
    // a file that does not exist. The name is compared as plain text, so it must be spelt as in
    // the external list.
    int InstanceID(const std::string& file, int localID)
    {
        auto key = std::make_pair(file, localID);
        auto it = m_IDs.find(key);
        if (it != m_IDs.end())
            return it->second;
        // Static, so the counter goes on across readers. Objects are looked up by instance id in
        // the whole process, and a second reader that began again at the start could be handed an
        // object left by an earlier test. The first id given is 40002, the next 40004.
        static int next = 40000;
        next += 2;
        m_IDs[key] = next;
        return next;
    }

    // Reads one object and gives its references instance ids, but does not read what they point
    // at. A test that wants to compare pointers must therefore read each target itself first.
    Object* Read(const std::string& fileName, int localID)
    {
        SerializedFile* file = Open(fileName);
        if (file == nullptr)
            return nullptr;
        const int id = InstanceID(fileName, localID);
        // An object already read is returned as it is, so two reads of the same file and local id
        // give the same pointer. The pointer comparisons in the tests depend on this.
        if (Object* existing = FindObjectByInstanceID(id))
            return existing;
        Converter converter(*this, fileName, *file);
        // The converter lives on the stack and is only lent to the file. It is taken off again
        // after the read, because the file outlives this call and would otherwise keep a dangling
        // pointer.
        file->SetReferenceConverter(&converter);
        Object* object = nullptr;
        file->ReadObject(localID, id, kCreateObjectDefault, true, object);
        file->SetReferenceConverter(nullptr);
        return object;
    }

private:
    // Translates the references stored in one file into the reader's instance ids. It remembers
    // the name of the file being read because a reference within that file does not carry the
    // name.
    class Converter : public FileReferenceConverter
    {
    public:
        Converter(FolderReader& reader, const std::string& fileName, SerializedFile& file)
            : m_Reader(reader),
              m_FileName(fileName),
              m_File(file)
        {
        }
        // The writing direction has to be overridden, but this reader only loads, so it answers
        // with the null reference.
        void InstanceIDToFileReference(int, FileIdentifierPair& out) override { out = FileIdentifierPair{0, 0}; }
        void FileReferenceToInstanceID(const FileIdentifierPair& ref, int& out) override
        {
            // The result starts as the null id, and stays so for a path id of 0 and for a file id
            // past the end of the external list.
            out = 0;
            if (ref.pathID == 0)
                return;
            // File id 0 means the file being read, and file id n means entry n - 1 of its external
            // list. In mainData the one external is sharedassets0.assets, so Ship.Engine's
            // reference to Steel, stored as file 1 and path 1, gets the id of local object 1 in
            // that file.
            if (ref.fileID == 0)
                out = m_Reader.InstanceID(m_FileName, ref.pathID);
            else if (size_t(ref.fileID) <= m_File.GetExternalRefs().size())
                out = m_Reader.InstanceID(m_File.GetExternalRefs()[size_t(ref.fileID - 1)].pathName, ref.pathID);
        }

    private:
        FolderReader& m_Reader;
        std::string m_FileName;
        SerializedFile& m_File;
    };

    std::string m_Folder;
    std::map<std::string, std::unique_ptr<SerializedFile>> m_Files;
    // Filled both by reads and by reference conversion, whichever meets an object first, so a
    // reference and the object read later share one id.
    std::map<std::pair<std::string, int>, int> m_IDs;
};

// Two levels that cover several ways of writing a value: vectors as arrays and as objects,
// references by name, by file and id, and null. Steel leaves out m_Count and m_Weights on purpose,
// Gun.T asks for id 50, and the second level's Spare points at the first level's Iron. Adding or
// reordering objects shifts the ids and object counts that the tests expect.
const char* kTwoLevels = R"({
  "globalManagers": [
    { "class": "BuildSettings", "name": "Build",
      "fields": { "levels": ["Intro", "World"], "m_Version": "1.0" } }
  ],
  "levels": [
    { "scene": [
        { "class": "GameObject", "name": "Ship",
          "fields": { "m_Name": "Ship", "m_Layer": 5, "m_IsActive": true,
                      "m_Component": [ { "first": 4, "second": "Ship.T" }, { "first": 113, "second": "Ship.Engine" } ] } },
        { "class": "Transform", "name": "Ship.T",
          "fields": { "m_GameObject": "Ship", "m_LocalPosition": [1, 2, 3], "m_Children": ["Gun.T"] } },
        { "class": "DBTestComponent", "name": "Ship.Engine",
          "fields": { "m_GameObject": "Ship", "m_Speed": 2.5, "m_Asset": "Steel", "m_Targets": ["Gun.T", null] } },
        { "class": "GameObject", "name": "Gun",
          "fields": { "m_Name": "Gun", "m_Component": [ { "first": 4, "second": "Gun.T" } ] } },
        { "class": "Transform", "name": "Gun.T", "localID": 50,
          "fields": { "m_GameObject": "Gun", "m_Father": "Ship.T", "m_LocalScale": { "x": 2, "y": 2, "z": 2 } } }
      ],
      "sharedAssets": [
        { "class": "DBTestAsset", "name": "Steel",
          "fields": { "m_Name": "Steel", "m_Flag": true, "m_Small": -300, "m_Wide": 18446744073709551615,
                      "m_Table": { "hard": 9, "soft": -1 }, "m_Offset": [0.25, 0, -4], "m_Tint": { "r": 1, "a": 0.5 },
                      "m_Data": [1, 2, 3, 250, 255], "m_Next": "Iron" } },
        { "class": "DBTestAsset", "name": "Iron",
          "fields": { "m_Name": "Iron", "m_Weights": [], "m_Next": { "file": "library/orvex default resources", "localID": 10 } } }
      ] },
    { "scene": [
        { "class": "DBTestComponent", "name": "Spare", "fields": { "m_Asset": "Iron" } }
      ] }
  ]
})";
} // namespace

TEST_F(DataBuilderTest, EveryRegisteredClassRoundTripsThroughItsTypeTree)
{
    // Classes are taken from the registry, not from a list, so a newly registered class is covered
    // without changing this test.
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(ClassID(Object), classIDs, true);
    // Without this check an empty registry would let the loop below pass without testing anything.
    ASSERT_FALSE(classIDs.empty());
    DataFolderBuilder builder;
    for (int classID : classIDs)
    {
        const std::string name = Object::ClassIDToString(classID);
        std::string error;
        const ClassDefaults* defaults = builder.GetClassDefaults(name, error);
        // Fatal, because the pointer is used right below. The comparison at the end of the loop is
        // not, so a single run can report several classes whose bytes differ.
        ASSERT_NE(nullptr, defaults) << name << ": " << error;
        std::vector<uint8_t> encoded;
        // Encodes the decoded default values and compares them with the bytes the class itself
        // wrote. A field that the type tree describes with the wrong size, order or padding shows
        // up as a difference.
        EncodeValue(defaults->defaults, encoded);
        EXPECT_EQ(defaults->defaultBytes, encoded) << name << ": bytes change on the way through the type tree";
    }
}

TEST_F(DataBuilderTest, BuiltFolderReadsBackObjectForObject)
{
    const std::string folder = FolderPath("two_levels");
    const std::string descriptionPath = folder + ".json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the builder opens the file.
    std::ofstream(descriptionPath) << kTwoLevels;
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(descriptionPath, folder))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);

    // The first level's scene goes into mainData, so scene file numbers run one behind the levels:
    // the second level is level0. Shared assets files are numbered by the level itself.
    for (const char* name : {"mainData", "sharedassets0.assets", "level0", "sharedassets1.assets"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + name)) << name << " was not written";
    // A file of this name would belong to a third level, so its presence would mean the numbering
    // is off by one.
    EXPECT_FALSE(std::filesystem::exists(folder + "/level1"));

    FolderReader reader(folder);
    SerializedFile* mainData = reader.Open("mainData");
    ASSERT_NE(nullptr, mainData);
    // Global managers first, then the scene; ids in order except the explicit one.
    std::vector<std::pair<int, int>> table;
    for (const ObjectTableEntry& entry : mainData->GetObjectTable())
        table.emplace_back(entry.localID, entry.classID);
    // Ids follow the order of the description: BuildSettings is 1, Ship 2, Ship.T 3, Ship.Engine 4
    // and Gun 5. Gun.T would have been 6 but asks for 50. The reads below use these numbers.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, ClassID(BuildSettings)},
                                                {2, ClassID(GameObject)},
                                                {3, ClassID(Transform)},
                                                {4, 113},
                                                {5, ClassID(GameObject)},
                                                {50, ClassID(Transform)}}),
              table);
    // Fatal because the next line indexes the list. The scene uses only one other file, so a
    // second entry would mean a file was listed twice or without need.
    ASSERT_EQ(1u, mainData->GetExternalRefs().size());
    EXPECT_EQ("sharedassets0.assets", mainData->GetExternalRefs()[0].pathName);

    BuildSettings* build = dynamic_pptr_cast<BuildSettings>(reader.Read("mainData", 1));
    ASSERT_NE(nullptr, build);
    EXPECT_EQ((std::vector<std::string>{"Intro", "World"}), build->levels);

    GameObject* ship = dynamic_pptr_cast<GameObject>(reader.Read("mainData", 2));
    Transform* shipT = dynamic_pptr_cast<Transform>(reader.Read("mainData", 3));
    DBTestComponent* engine = dynamic_pptr_cast<DBTestComponent>(reader.Read("mainData", 4));
    GameObject* gun = dynamic_pptr_cast<GameObject>(reader.Read("mainData", 5));
    Transform* gunT = dynamic_pptr_cast<Transform>(reader.Read("mainData", 50));
    // All five objects are read before the first comparison, since reading one does not bring in
    // the others and a pointer to an unread object could not be compared.
    ASSERT_TRUE(ship && shipT && engine && gun && gunT);
    EXPECT_STREQ("Ship", ship->GetName());
    EXPECT_EQ(5u, ship->GetLayer());
    EXPECT_TRUE(ship->IsSelfActive());
    ASSERT_EQ(2, ship->GetComponentCount());
    EXPECT_EQ(shipT, ship->GetComponentPtrAtIndex(0));
    EXPECT_EQ(engine, ship->GetComponentPtrAtIndex(1));
    EXPECT_EQ(ship, shipT->GetGameObjectPtr());
    EXPECT_EQ(Vector3f(1, 2, 3), shipT->GetLocalPosition());
    // Ship.T gives a position but no scale, so this value has to come from the class defaults. A
    // builder that filled missing fields with zeros would give 0, 0, 0.
    EXPECT_EQ(Vector3f(1, 1, 1), shipT->GetLocalScale()) << "the default scale was lost";
    ASSERT_EQ(1, shipT->GetChildrenCount());
    EXPECT_EQ(gunT, shipT->GetChild(0));
    EXPECT_EQ(shipT, gunT->GetParent());
    EXPECT_EQ(Vector3f(2, 2, 2), gunT->GetLocalScale());
    EXPECT_EQ(2.5f, engine->m_Speed);
    ASSERT_EQ(2u, engine->m_Targets.size());
    EXPECT_EQ(gunT, engine->m_Targets[0].Resolve());
    // A null inside a list must stay as an empty reference; dropping it would have made the size
    // check above fail.
    EXPECT_TRUE(engine->m_Targets[1].IsNull());

    // Across files: the scene's reference lands on the shared asset.
    DBTestAsset* steel = dynamic_pptr_cast<DBTestAsset>(reader.Read("sharedassets0.assets", 1));
    DBTestAsset* iron = dynamic_pptr_cast<DBTestAsset>(reader.Read("sharedassets0.assets", 2));
    ASSERT_TRUE(steel && iron);
    // The id on the right was given while mainData was read, before the shared file was touched.
    // The two are equal only if the stored file index and path id lead to the same file name and
    // local id.
    EXPECT_EQ(steel->GetInstanceID(), engine->m_Asset.GetInstanceID());
    EXPECT_STREQ("Steel", steel->GetName());
    EXPECT_EQ(7, steel->m_Count) << "the class's own default was not kept";
    EXPECT_EQ((std::vector<float>{0.5f}), steel->m_Weights);
    EXPECT_TRUE(steel->m_Flag);
    EXPECT_EQ(-300, steel->m_Small);
    // The largest 64-bit value would turn into 18446744073709551616 in a double and no longer fit,
    // so this shows the number is carried as an integer.
    EXPECT_EQ(UINT64_MAX, steel->m_Wide);
    EXPECT_EQ((std::map<std::string, int32_t>{{"hard", 9}, {"soft", -1}}), steel->m_Table);
    EXPECT_EQ(Vector3f(0.25f, 0, -4), steel->m_Offset);
    EXPECT_EQ(1.0f, steel->m_Tint.r);
    // The description sets only r and a. A partly given object must change just those members and
    // leave the others at their defaults.
    EXPECT_EQ(0.0f, steel->m_Tint.g);
    EXPECT_EQ(0.5f, steel->m_Tint.a);
    // 250 and 255 do not fit a signed byte, so they show that values above 127 survive.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 250, 255}), steel->m_Data);
    EXPECT_EQ(iron->GetInstanceID(), steel->m_Next.GetInstanceID());
    EXPECT_TRUE(iron->m_Weights.empty());

    // A file built elsewhere is named as an external of its own.
    SerializedFile* shared = reader.Open("sharedassets0.assets");
    ASSERT_EQ(1u, shared->GetExternalRefs().size());
    EXPECT_EQ("library/orvex default resources", shared->GetExternalRefs()[0].pathName);
    // Asking the reader again returns the id it gave out while Iron was read; the file itself is
    // never opened.
    EXPECT_EQ(reader.InstanceID("library/orvex default resources", 10), iron->m_Next.GetInstanceID());

    // The second level's scene reaches into the first level's shared assets.
    DBTestComponent* spare = dynamic_pptr_cast<DBTestComponent>(reader.Read("level0", 1));
    ASSERT_NE(nullptr, spare);
    EXPECT_EQ(iron->GetInstanceID(), spare->m_Asset.GetInstanceID());
    // Its shared assets list what it reaches in other files, for the loader
    // to read back in after a sweep: the asset and, not followed, the file
    // built elsewhere.
    SerializedFile* shared1 = reader.Open("sharedassets1.assets");
    ASSERT_NE(nullptr, shared1);
    // The second level describes no shared assets of its own, yet its file is written with one
    // object in it, the preload list.
    ASSERT_EQ(1u, shared1->GetObjectTable().size());
    PreloadData* preload = dynamic_pptr_cast<PreloadData>(reader.Read("sharedassets1.assets", 1));
    ASSERT_NE(nullptr, preload) << "no preload list at local id 1";
    std::vector<int> listed;
    for (const PPtr<Object>& asset : preload->m_Assets)
        listed.push_back(asset.GetInstanceID());
    // The order counts too: Spare reaches Iron first, and Iron then reaches object 10 of the other
    // file.
    EXPECT_EQ((std::vector<int>{iron->GetInstanceID(), reader.InstanceID("library/orvex default resources", 10)}),
              listed);
}

TEST_F(DataBuilderTest, ALaterLevelsPreloadListHoldsWhatItReachesInOtherFilesAndNothingOfItsOwn)
{
    // Level 1 reaches Steel (another level's shared asset) through its own
    // shared asset Rope; Steel reaches Iron; Iron comes back to Rope. Level 2
    // reaches nothing outside its files and gets no list.
    const char* description = R"({
      "levels": [
        { "scene": [], "sharedAssets": [
            { "class": "DBTestAsset", "name": "Steel", "fields": { "m_Next": "Iron" } },
            { "class": "DBTestAsset", "name": "Iron", "fields": { "m_Next": "Rope" } },
            { "class": "DBTestAsset", "name": "Unused" } ] },
        { "scene": [ { "class": "DBTestComponent", "name": "Hook", "fields": { "m_Asset": "Rope" } } ],
          "sharedAssets": [ { "class": "DBTestAsset", "name": "Rope", "fields": { "m_Name": "Rope", "m_Next": "Steel" } } ] },
        { "scene": [ { "class": "DBTestComponent", "name": "Alone", "fields": { "m_Asset": "Own" } } ],
          "sharedAssets": [ { "class": "DBTestAsset", "name": "Own" } ] }
      ]
    })";
    const std::string folder = FolderPath("preload_lists");
    const std::string descriptionPath = folder + ".json";
    std::ofstream(descriptionPath) << description;
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(descriptionPath, folder))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);

    FolderReader reader(folder);
    PreloadData* preload = dynamic_pptr_cast<PreloadData>(reader.Read("sharedassets1.assets", 1));
    ASSERT_NE(nullptr, preload);
    std::vector<int> listed;
    for (const PPtr<Object>& asset : preload->m_Assets)
        listed.push_back(asset.GetInstanceID());
    // Local ids 1 and 2 are Steel and Iron. Rope is left out because it belongs to this level,
    // although Iron leads back to it, and the object Unused, with id 3, is left out because
    // nothing reaches it. The loop of references must also come to an end.
    EXPECT_EQ(
        (std::vector<int>{reader.InstanceID("sharedassets0.assets", 1), reader.InstanceID("sharedassets0.assets", 2)}),
        listed);
    // Rope is the first asset of its level but gets id 2, because the list holds id 1.
    DBTestAsset* rope = dynamic_pptr_cast<DBTestAsset>(reader.Read("sharedassets1.assets", 2));
    ASSERT_NE(nullptr, rope) << "the level's own asset did not move past the kept id";
    EXPECT_STREQ("Rope", rope->GetName());

    SerializedFile* shared2 = reader.Open("sharedassets2.assets");
    ASSERT_NE(nullptr, shared2);
    ASSERT_EQ(1u, shared2->GetObjectTable().size());
    // Id 1 stays free even though this level has no list, so the first asset is numbered 2 whether
    // or not a list is written.
    EXPECT_EQ(2, shared2->GetObjectTable()[0].localID);
    SerializedFile* shared0 = reader.Open("sharedassets0.assets");
    ASSERT_NE(nullptr, shared0);
    EXPECT_EQ(1, shared0->GetObjectTable()[0].localID) << "the first level keeps no list";

    // The kept id cannot be given to an asset.
    json taken = json::parse(description);
    // Changes the parsed copy only, giving Rope the id that the list needs. The rest of the
    // description is the one that built correctly above, so the refusal can be put down to this
    // one change.
    taken["levels"][1]["sharedAssets"][0]["localID"] = 1;
    std::ofstream(descriptionPath, std::ios::trunc) << taken.dump();
    DataFolderBuilder refusing;
    EXPECT_FALSE(refusing.BuildFolder(descriptionPath, folder + "_taken"));
    // Checked before the first error is indexed below, since indexing an empty list is undefined.
    ASSERT_FALSE(refusing.GetErrors().empty());
    EXPECT_NE(std::string::npos, refusing.GetErrors()[0].find("kept for the level's preload list"))
        << refusing.GetErrors()[0];
}

TEST_F(DataBuilderTest, ErrorsNameTheObjectAndFieldAndNothingIsBuilt)
{
    // Each case pairs the JSON for a scene's object list with a piece of text that must appear in
    // one of the errors. Some cases leave out the object prefix and check only the part after it.
    struct Case
    {
        const char* scene;
        const char* message;
    };
    // Integer limits follow the stored type, so 70000 fails for a UInt16, whose largest value is
    // 65535. Bytes may be given as signed or unsigned, so -128 and 255 pass and only 256 is named.
    // 1e50 is a valid double but lies beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {R"([{ "class": "Gizmo", "name": "A" }])", "level0: object 'A' (Gizmo): unknown class 'Gizmo'"},
        {R"([{ "class": "Transform", "name": "A", "fields": { "m_Position": [0, 0, 0] } }])",
         "object 'A' (Transform): unknown field 'm_Position'"},
        {R"([{ "class": "GameObject", "name": "A", "fields": { "m_Layer": "three" } }])",
         "object 'A' (GameObject), field m_Layer: expected an integer from 0 to 4294967295 for unsigned int, got "
         "\"three\""},
        {R"([{ "class": "GameObject", "name": "A", "fields": { "m_Tag": 70000 } }])",
         "object 'A' (GameObject), field m_Tag: expected an integer from 0 to 65535 for UInt16, got 70000"},
        {R"([{ "class": "GameObject", "name": "A", "fields": { "m_IsActive": 1 } }])",
         "field m_IsActive: expected true or false for bool"},
        {R"([{ "class": "GameObject", "name": "A", "fields": { "m_Name": 12 } }])", "field m_Name: expected a string"},
        {R"([{ "class": "Font", "name": "A", "fields": { "m_FontData": [1, -128, 255, 256] } }])",
         "object 'A' (Font), field m_FontData: expected an array of integers from -128 to 255 for char, got element "
         "256"},
        {R"([{ "class": "Transform", "name": "A", "fields": { "m_LocalScale": [1e50, 1, 1] } }])",
         "field m_LocalScale.x: expected a number within float range, got 1e+50"},
        {R"([{ "class": "Transform", "name": "A", "fields": { "m_LocalPosition": [1, 2] } }])",
         "field m_LocalPosition: expected 3 values (x, y, z) for Vector3f"},
        {R"([{ "class": "Transform", "name": "A", "fields": { "m_LocalRotation": { "q": 1 } } }])",
         "field m_LocalRotation: unknown field 'q'"},
        {R"([{ "class": "GameObject", "name": "A", "fields": { "m_Component": [ { "first": 4, "second": "Ghost" } ] } }])",
         "object 'A' (GameObject), field m_Component[0].second: refers to 'Ghost', which no object of the description "
         "is named"},
        {R"([{ "class": "Transform", "name": "A", "fields": { "m_GameObject": "A" } }])",
         "field m_GameObject: refers to 'A', a Transform, where a GameObject is expected"},
        {R"([{ "class": "Transform", "name": "A", "fields": { "m_Father": 5 } }])",
         "field m_Father: expected a reference"},
        {R"([{ "class": "GameObject", "name": "A" }, { "class": "Transform", "name": "A" }])",
         "level0: object 'A' (Transform): the name 'A' is already used by level0: object 'A' (GameObject)"},
        {R"([{ "class": "GameObject", "localID": 3 }, { "class": "GameObject", "localID": 3 }])",
         "local id 3 is used twice in level0"},
        {R"([{ "class": "Component" , "name": "A", "extra": 1 }])", "unknown key 'extra'"},
        {R"([{ "name": "A" }])", "object 'A': \"class\" must name a class"},
        {R"({ "class": "GameObject" })", "level0: the object list must be a JSON array"},
    };
    for (const Case& c : cases)
    {
        // The case goes into the second level behind an empty first one, so the errors start with
        // level0 and not mainData. The text is joined before parsing because the last case is an
        // object where an array belongs.
        json description =
            json::parse(std::string(R"({ "levels": [ { "scene": [] }, { "scene": )") + c.scene + "} ] }");
        DataFolderBuilder builder;
        std::vector<BuiltFile> files;
        EXPECT_FALSE(builder.Build(description, files)) << c.scene;
        // The valid but empty first level must not be handed out either: one error anywhere means
        // no files at all.
        EXPECT_TRUE(files.empty()) << "files were built despite errors: " << c.scene;
        bool found = false;
        std::string all;
        for (const std::string& error : builder.GetErrors())
        {
            // Looks through the full list because a description may cause several errors; they are
            // also gathered so that a failing case prints what was reported instead.
            found = found || error.find(c.message) != std::string::npos;
            all += "\n  " + error;
        }
        EXPECT_TRUE(found) << "expected \"" << c.message << "\" among:" << all;
    }
}

TEST_F(DataBuilderTest, UnreadableDescriptionsAreReportedWithTheirPath)
{
    const std::string folder = FolderPath("broken");
    const std::string path = folder + ".json";
    // A field value nested far deeper than any type: the error quotes its start.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    // The text is a std::string and not a pointer because the deeply nested case is put together
    // at run time.
    struct Case
    {
        const char* what;
        std::string text; // written to the description file; none for the missing file
        std::string message;
    };
    // The last two cases have no text and are told apart by their label: the missing file is never
    // created, and the directory is made under the description's name.
    const Case cases[] = {
        {"cut short", R"({ "levels": [ )", ": is not valid JSON"},
        {"a number past double range",
         R"({ "globalManagers": [ { "class": "TimeManager", "fields": { "Fixed Timestep": 1e400 } } ] })",
         ": holds a number too large to be read: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"a value nested 30000 deep",
         R"({ "globalManagers": [ { "class": "TimeManager", "fields": { "Fixed Timestep": )" + deep + "} } ] }",
         ": object #1 (TimeManager), field Fixed Timestep: expected a number for float, got [[[[[[[[[["},
        {"missing", "", ": cannot be opened: No such file or directory"},
        {"a directory", "", ": is a directory, not a description file"},
    };
    for (const Case& c : cases)
    {
        // Clears what the previous case left. The missing case needs the path to be empty, and an
        // old file would stop the directory from being created.
        std::filesystem::remove_all(path);
        if (std::string(c.what) == "a directory")
            std::filesystem::create_directories(path);
        else if (!c.text.empty())
            std::ofstream(path) << c.text;
        DataFolderBuilder builder;
        EXPECT_FALSE(builder.BuildFolder(path, folder)) << c.what;
        ASSERT_EQ(1u, builder.GetErrors().size()) << c.what;
        const std::string& error = builder.GetErrors()[0];
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.what << ": " << error;
        // The nested value alone is 60000 characters long, so this fails if the error quotes it
        // whole instead of cutting it off.
        EXPECT_LT(error.size(), 400u) << c.what << ": the error quotes too much";
        EXPECT_FALSE(std::filesystem::exists(folder)) << c.what << ": a folder was made for a broken description";
    }
    std::filesystem::remove_all(path);
}

// Files are written under temporary names and take their names only once all
// are written: a build that fails leaves what the folder held.
TEST_F(DataBuilderTest, AFolderThatCannotBeWrittenKeepsItsFilesAndTheErrorSaysWhy)
{
    const std::string folder = FolderPath("unwritable");
    const std::string path = folder + ".json";
    std::ofstream(path) << kTwoLevels;
    std::filesystem::create_directories(folder);
    // Stands in for the result of an earlier build, so that both an overwritten and a deleted file
    // would be noticed.
    std::ofstream(folder + "/mainData") << "the last good build";
    // The second level's file cannot take its temporary name.
    std::filesystem::create_directories(folder + "/level0.part");

    DataFolderBuilder builder;
    EXPECT_FALSE(builder.BuildFolder(path, folder));
    ASSERT_EQ(1u, builder.GetErrors().size());
    // Two files, mainData and sharedassets0.assets, come before level0 in the build order, so the
    // failure happens when part of the work may already be on disk.
    EXPECT_EQ(folder + "/level0: could not be written: Is a directory", builder.GetErrors()[0]);
    std::ifstream kept(folder + "/mainData");
    EXPECT_EQ("the last good build", std::string(std::istreambuf_iterator<char>(kept), {}));
    // Only what the test itself put there may remain. Temporary files of the parts written before
    // the failure would be caught here.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(entry.path().filename() == "mainData" || entry.path().filename() == "level0.part")
            << "left behind: " << entry.path();

    // A folder below a plain file cannot be made; the reason comes with it.
    EXPECT_FALSE(builder.BuildFolder(path, folder + "/mainData/inside"));
    // The same builder is used again and still reports one error, so each build starts with an
    // empty error list.
    ASSERT_EQ(1u, builder.GetErrors().size());
    EXPECT_EQ(folder + "/mainData/inside: cannot be created: Not a directory", builder.GetErrors()[0]);

    // Once the way is clear the same build succeeds and says what it wrote.
    std::filesystem::remove_all(folder + "/level0.part");
    ASSERT_TRUE(builder.BuildFolder(path, folder)) << builder.GetErrors()[0];
    std::vector<std::string> written;
    for (const BuiltFile& file : builder.GetWrittenFiles())
        written.push_back(file.name + " " + std::to_string(file.objectCount));
    // The counts follow from the description: BuildSettings and five scene objects make 6, Steel
    // and Iron make 2, Spare is 1, and the last file holds just the preload list.
    EXPECT_EQ((std::vector<std::string>{"mainData 6", "sharedassets0.assets 2", "level0 1", "sharedassets1.assets 1"}),
              written);
    std::filesystem::remove(path);
}

TEST_F(DataBuilderTest, ADescriptionInTheOutputFolderIsNeverOverwritten)
{
    const std::string folder = FolderPath("self");
    // The subfolder must exist, or the path that goes through it and back up could not be resolved
    // on disk to the same folder.
    std::filesystem::create_directories(folder + "/sub");
    // The description takes the name the build would give to its second level's scene, so writing
    // the output would destroy the input.
    const std::string path = folder + "/level0";
    std::ofstream(path) << kTwoLevels;
    DataFolderBuilder builder;
    // Named as the output folder's second level file, and reached by another spelling.
    EXPECT_FALSE(builder.BuildFolder(path, folder + "/sub/.."));
    ASSERT_EQ(1u, builder.GetErrors().size());
    EXPECT_NE(std::string::npos, builder.GetErrors()[0].find("lies in the output folder under the name of a file the "
                                                             "build writes ('level0')"))
        << builder.GetErrors()[0];
    std::ifstream kept(path);
    // Compares the full text, so a file that was truncated and then left alone would fail as well.
    EXPECT_EQ(kTwoLevels, std::string(std::istreambuf_iterator<char>(kept), {}));
    EXPECT_FALSE(std::filesystem::exists(folder + "/mainData")) << "files were written";
}

// The builder refuses what the player cannot load; with the rules off (as the
// player's own tests do) the same descriptions build.
namespace
{
// The builder refuses the description with the message among its errors; the
// builder without the player's rules builds it.
void ExpectRefusedOnlyByThePlayerRules(const json& description, const char* message, const char* label)
{
    // Two separate builders run on the same description. The second must succeed, which shows that
    // the description is well formed and that the refusal comes from the player's rules and not
    // from an unknown field or a wrong type.
    DataFolderBuilder builder;
    std::vector<BuiltFile> files;
    EXPECT_FALSE(builder.Build(description, files)) << label;
    std::string all;
    for (const std::string& error : builder.GetErrors())
        all += "\n  " + error;
    EXPECT_NE(std::string::npos, all.find(message)) << "expected \"" << message << "\" among:" << all;

    DataFolderBuilder unchecked;
    // Must be set before the build, since the rules are applied during it.
    unchecked.SetCheckPlayerRules(false);
    EXPECT_TRUE(unchecked.Build(description, files))
        << label << (unchecked.GetErrors().empty() ? "" : unchecked.GetErrors()[0]);
}
} // namespace

TEST_F(DataBuilderTest, WhatThePlayerCannotLoadIsRefused)
{
    // A valid description that each case changes in one place. The ids used in the patches follow
    // from its order: in mainData, Time is 1, A is 2, A.T is 3 and A.C is 4; in level0, B is 1 and
    // B.T is 2.
    const json base = json::parse(R"({
      "globalManagers": [ { "class": "TimeManager", "name": "Time", "fields": { "Fixed Timestep": 0.02 } } ],
      "levels": [
        { "scene": [
            { "class": "GameObject", "name": "A",
              "fields": { "m_Component": [ { "first": 4, "second": "A.T" }, { "first": 113, "second": "A.C" } ] } },
            { "class": "Transform", "name": "A.T", "fields": { "m_GameObject": "A" } },
            { "class": "DBTestComponent", "name": "A.C", "fields": { "m_GameObject": "A", "m_Asset": "Steel" } } ],
          "sharedAssets": [ { "class": "DBTestAsset", "name": "Steel" } ] },
        { "scene": [
            { "class": "GameObject", "name": "B", "fields": { "m_Component": [ { "first": 4, "second": "B.T" } ] } },
            { "class": "Transform", "name": "B.T", "fields": { "m_GameObject": "B" } } ] }
      ] })");
    struct Case
    {
        const char* patch; // JSON patch applied to the base
        const char* message;
    };
    // Patch paths count from 0, and a trailing dash appends to an array, so the first case adds a
    // third component. Local id 3 of mainData is A.T, which shows that a reference by file and
    // number is held to the same rule as one by name. Negative zero is listed because it is not
    // greater than 0 either.
    const Case refused[] = {
        {R"([{ "op": "add", "path": "/levels/0/scene/0/fields/m_Component/-", "value": { "first": 113, "second": "A.C" } }])",
         "mainData: object 'A' (GameObject), field m_Component[2]: lists 'A.C' a second time"},
        {R"([{ "op": "replace", "path": "/levels/0/scene/0/fields/m_Component/1/first", "value": 4 }])",
         "field m_Component[1]: lists 'A.C' with the class id 4, but it is a DBTestComponent (class id 113)"},
        {R"([{ "op": "replace", "path": "/globalManagers/0/fields/Fixed Timestep", "value": 0 }])",
         "mainData: object 'Time' (TimeManager), field Fixed Timestep: must be greater than 0 seconds, got 0"},
        {R"([{ "op": "replace", "path": "/globalManagers/0/fields/Fixed Timestep", "value": -0.0 }])",
         "field Fixed Timestep: must be greater than 0 seconds, got -0"},
        {R"([{ "op": "replace", "path": "/globalManagers/0/fields/Fixed Timestep", "value": -1 }])",
         "field Fixed Timestep: must be greater than 0 seconds, got -1"},
        {R"([{ "op": "add", "path": "/levels/1/scene/1/fields/m_Father", "value": "A.T" }])",
         "level0: object 'B.T' (Transform), field m_Father: refers to 'A.T', an object of the scene in 'mainData': "
         "only objects of that scene can refer to it"},
        {R"([{ "op": "add", "path": "/levels/1/scene/1/fields/m_Father", "value": { "file": "mainData", "localID": 3 } }])",
         "field m_Father: refers to local id 3 of 'mainData', an object of the scene in 'mainData'"},
        {R"([{ "op": "add", "path": "/levels/1/scene/1/fields/m_Father", "value": { "file": "level0", "localID": 9 } }])",
         "field m_Father: refers to local id 9 of 'level0', which the description does not hold"},
        {R"([{ "op": "add", "path": "/levels/0/scene/1/localID", "value": -1 }])",
         "mainData: object 'A.T' (Transform): \"localID\" of a scene object must be from 1 to 1048576"},
        {R"([{ "op": "add", "path": "/levels/0/scene/1/localID", "value": 1048577 }])", "must be from 1 to 1048576"},
        {R"([{ "op": "add", "path": "/levels/1/scene/1/localID", "value": 2147483647 }])", "must be from 1 to 1048576"},
        {R"([{ "op": "add", "path": "/levels/1/scene/1/localID", "value": -2147483648 }])",
         "must be from 1 to 1048576"},
        {R"([{ "op": "replace", "path": "/levels/0/scene/2/fields/m_Asset", "value": { "file": "/etc/passwd", "localID": 1 } }])",
         "field m_Asset: refers to the file '/etc/passwd': a referenced file must lie inside the data folder"},
        {R"([{ "op": "replace", "path": "/levels/0/scene/2/fields/m_Asset", "value": { "file": "../../outside.assets", "localID": 1 } }])",
         "refers to the file '../../outside.assets': a referenced file must lie inside the data folder"},
        {R"([{ "op": "replace", "path": "/levels/0/scene/2/fields/m_Asset", "value": { "file": "sub/../../x", "localID": 1 } }])",
         "refers to the file 'sub/../../x'"},
    };
    // The patch returns a changed copy and leaves the base as it is, so the cases do not depend on
    // one another. Its text doubles as the label in failure messages.
    for (const Case& c : refused)
        ExpectRefusedOnlyByThePlayerRules(base.patch(json::parse(c.patch)), c.message, c.patch);

    // The edges of what the player loads are accepted.
    const char* accepted[] = {
        R"([{ "op": "replace", "path": "/globalManagers/0/fields/Fixed Timestep", "value": 1e-9 }])",
        R"([{ "op": "add", "path": "/levels/0/scene/1/localID", "value": 1048576 }])",
        R"([{ "op": "add", "path": "/levels/0/sharedAssets/0/localID", "value": 2147483647 }])",
        R"([{ "op": "add", "path": "/levels/0/sharedAssets/0/localID", "value": -2147483648 }])",
        R"([{ "op": "replace", "path": "/levels/0/scene/2/fields/m_Asset", "value": { "file": "library/orvex default resources", "localID": 1 } }])",
        R"([{ "op": "replace", "path": "/levels/0/scene/2/fields/m_Asset", "value": { "file": "sub/..assets", "localID": 1 } }])",
        R"([{ "op": "add", "path": "/levels/1/scene/1/fields/m_Father", "value": { "file": "level0", "localID": 1 } }])",
    };
    // These lie just inside the limits tested above: scene ids may go up to 1048576, while shared
    // assets may use both ends of the signed 32-bit range. The name ..assets only begins with two
    // dots and is not a step to the parent folder.
    for (const char* patch : accepted)
    {
        DataFolderBuilder builder;
        std::vector<BuiltFile> files;
        EXPECT_TRUE(builder.Build(base.patch(json::parse(patch)), files))
            << patch << ": " << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);
    }
}

// Textures the player would refuse (image data that does not match) or
// change (render-texture surfaces it cannot make) are refused here, naming
// the field; written unchecked, they reach the player as they are.
TEST_F(DataBuilderTest, TexturesThePlayerCannotLoadAsTheyAreAreRefused)
{
    // One valid texture of each kind. In format 1 a pixel takes one byte, so the 2 x 2 image needs
    // 4 bytes and the 1 x 1 cubemap needs one byte for each of its 6 faces.
    const json base = json::parse(R"({ "levels": [ { "scene": [], "sharedAssets": [
        { "class": "Texture2D", "name": "Tex",
          "fields": { "m_Width": 2, "m_Height": 2, "m_TextureFormat": 1, "m_CompleteImageSize": 4,
                      "image data": [1, 2, 3, 4] } },
        { "class": "Cubemap", "name": "Cube",
          "fields": { "m_Width": 1, "m_Height": 1, "m_TextureFormat": 1, "m_CompleteImageSize": 1, "m_ImageCount": 6,
                      "m_TextureDimension": 4, "image data": [1, 2, 3, 4, 5, 6] } },
        { "class": "RenderTexture", "name": "Target",
          "fields": { "m_Width": 64, "m_Height": 32, "m_AntiAliasing": 4, "m_DepthFormat": 1 } } ] } ] })");
    struct Case
    {
        const char* patch;
        const char* message;
    };
    // The sizes in the messages can be worked out: widening to 4 x 2 needs 8 bytes, and mip maps
    // add a 1 x 1 image to the 2 x 2 one, giving 4 + 1 = 5. Two images of 4 bytes need 8 where 4
    // are stored. A bad height is reported under m_Width because the size is checked as a pair.
    const Case refused[] = {
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/0/fields/image data", "value": [1, 2, 3] }])",
         "sharedassets0.assets: object 'Tex' (Texture2D), field image data: holds 3 bytes where 1 image(s) of 4 bytes "
         "are stored"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/0/fields/m_Width", "value": 4 }])",
         "object 'Tex' (Texture2D), field m_CompleteImageSize: must be 8 for one 4 x 2 image of format 1, got 4"},
        {R"([{ "op": "add", "path": "/levels/0/sharedAssets/0/fields/m_MipMap", "value": true }])",
         "field m_CompleteImageSize: must be 5 for one 2 x 2 image of format 1 with its mip maps, got 4"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/0/fields/m_TextureFormat", "value": 999 }])",
         "object 'Tex' (Texture2D), field m_TextureFormat: 999 is no texture format"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/0/fields/m_Height", "value": -2 }])",
         "field m_Width: the size 2 x -2 is out of range (0 to 10000)"},
        {R"([{ "op": "add", "path": "/levels/0/sharedAssets/0/fields/m_ImageCount", "value": 2 }])",
         "field image data: holds 4 bytes where 2 image(s) of 4 bytes are stored"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/1/fields/m_ImageCount", "value": 5 }])",
         "object 'Cube' (Cubemap), field m_ImageCount: a cubemap has six square faces, got 5 of 1 x 1"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/1/fields/m_TextureDimension", "value": 2 }])",
         "object 'Cube' (Cubemap), field m_TextureDimension: must be 4 for its class, got 2"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/2/fields/m_Width", "value": 0 }])",
         "object 'Target' (RenderTexture), field m_Width: must be at least 1, got 0"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/2/fields/m_Height", "value": -32 }])",
         "field m_Height: must be at least 1, got -32"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/2/fields/m_AntiAliasing", "value": 3 }])",
         "field m_AntiAliasing: must be 1, 2, 4 or 8, got 3"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/2/fields/m_AntiAliasing", "value": 0 }])",
         "field m_AntiAliasing: must be 1, 2, 4 or 8, got 0"},
        {R"([{ "op": "replace", "path": "/levels/0/sharedAssets/2/fields/m_DepthFormat", "value": 3 }])",
         "field m_DepthFormat: must be 0 (none), 1 (16 bits) or 2 (24 bits), got 3"},
    };
    DataFolderBuilder good;
    std::vector<BuiltFile> files;
    // The base must pass with the rules on. Otherwise a case below could be refused for a fault
    // that is not in its patch.
    ASSERT_TRUE(good.Build(base, files)) << good.GetErrors()[0];
    for (const Case& c : refused)
        ExpectRefusedOnlyByThePlayerRules(base.patch(json::parse(c.patch)), c.message, c.patch);
}

TEST_F(DataBuilderTest, BuiltFolderLoadsOnDemandThroughThePersistentManager)
{
    const std::string folder = FolderPath("persistent");
    const std::string descriptionPath = folder + ".json";
    std::ofstream(descriptionPath) << kTwoLevels;
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(descriptionPath, folder));

    CreatePersistentManager();
    PersistentManager& manager = GetPersistentManager();
    // The files refer to one another by bare name, so each name is mapped to its place in the
    // temporary folder. This has to come before the first dereference, which is when the manager
    // looks for a file.
    for (const char* name : {"mainData", "sharedassets0.assets", "level0", "sharedassets1.assets"})
        manager.SetPathRemap(name, folder + "/" + name);

    // Everything below is reached by dereferencing: the manager opens the files,
    // follows the external references and loads each object when first used.
    GameObject* ship =
        dynamic_pptr_cast<GameObject>(DereferenceInstanceID(manager.GetInstanceIDForPath("mainData", 2)));
    ASSERT_NE(nullptr, ship);
    EXPECT_TRUE(ship->IsPersistent());
    EXPECT_STREQ("Ship", ship->GetName());
    ASSERT_EQ(2, ship->GetComponentCount());
    Transform* shipT = dynamic_pptr_cast<Transform>(ship->GetComponentPtrAtIndex(0));
    DBTestComponent* engine = dynamic_pptr_cast<DBTestComponent>(ship->GetComponentPtrAtIndex(1));
    ASSERT_TRUE(shipT && engine);
    EXPECT_EQ(Vector3f(1, 2, 3), shipT->GetLocalPosition());
    ASSERT_EQ(1, shipT->GetChildrenCount());
    // The child is reached through its parent and not by its id, so the reference within the scene
    // has to work without any help from the test.
    Transform* gunT = shipT->GetChild(0);
    ASSERT_NE(nullptr, gunT);
    EXPECT_STREQ("Gun", gunT->GetGameObject().GetName());
    EXPECT_EQ(gunT, engine->m_Targets[0].Resolve());

    // The first access to the other file. Its name comes from the external list of mainData and is
    // found through the mapping above.
    DBTestAsset* steel = engine->m_Asset.Resolve();
    ASSERT_NE(nullptr, steel) << "the reference into sharedassets0.assets did not load";
    EXPECT_STREQ("Steel", steel->GetName());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 250, 255}), steel->m_Data);
    DBTestAsset* iron = steel->m_Next.Resolve();
    ASSERT_NE(nullptr, iron);
    EXPECT_STREQ("Iron", iron->GetName());
    // Not built here and not present: the reference stays unresolved, nothing crashes.
    EXPECT_EQ(nullptr, iron->m_Next.Resolve());

    DBTestComponent* spare =
        dynamic_pptr_cast<DBTestComponent>(DereferenceInstanceID(manager.GetInstanceIDForPath("level0", 1)));
    ASSERT_NE(nullptr, spare);
    EXPECT_EQ(iron, spare->m_Asset.Resolve()) << "two files naming one shared asset must reach one object";
}

TEST_F(DataBuilderTest, BytesThatDoNotFitTheTypeTreeAreRefused)
{
    // The class's own default bytes serve as the valid sample, so the test does not have to spell
    // out the layout by hand.
    DataFolderBuilder builder;
    std::string error;
    const ClassDefaults* defaults = builder.GetClassDefaults("DBTestAsset", error);
    ASSERT_NE(nullptr, defaults) << error;
    const std::vector<uint8_t>& good = defaults->defaultBytes;
    // The name's length comes first: 0 (empty name), then m_Count.
    ASSERT_GE(good.size(), 8u);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The length is a little-endian 32-bit number, so FF FF 00 00 reads as 65535, far more than
    // the bytes that follow.
    std::vector<uint8_t> hugeName = good;
    hugeName[0] = 0xFF;
    hugeName[1] = 0xFF;
    // Setting the top bit of the fourth byte makes the length 80000000 in hexadecimal, which is
    // negative as a signed number and must not slip past the bounds check.
    std::vector<uint8_t> negativeName = good;
    negativeName[3] = 0x80;
    // One byte more than the class writes: each field decodes, so only a check at the end of the
    // data can notice it.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), "reaches past the end"},
        {"empty", {}, "reaches past the end"},
        {"name length beyond the data", hugeName, "count of 65535 beyond the data"},
        {"negative name length", negativeName, "beyond the data"},
        {"bytes left over", longer, "the object wrote"},
    };
    for (const Case& c : cases)
    {
        Value value;
        std::string reason;
        // For the empty case the size is 0 and data() may be null, so the decoder has to compare
        // sizes before it reads the first byte.
        EXPECT_FALSE(DecodeValue(defaults->typeTree, c.bytes.data(), c.bytes.size(), value, reason)) << c.what;
        EXPECT_NE(std::string::npos, reason.find(c.message)) << c.what << ": " << reason;
    }
    Value value;
    // The unchanged bytes must decode, which shows that the refusals above come from the changes
    // and not from the sample.
    EXPECT_TRUE(DecodeValue(defaults->typeTree, good.data(), good.size(), value, error)) << error;
}
