/*
 * Exercises two lookups: a manager that maps lower-case paths to objects and holds per-object
 * dependency lists, and a fixed table that resolves a name and class id to a built-in object. The
 * first group of tests fills the manager directly or from hand-built bytes, then checks path
 * ranges, byte layout, reference passes and the preload walk. The second group fills the table
 * through an id callback and checks its order, matching and error messages. Two tests go through a
 * serialized file held in memory and the persistent manager. File-level pointers carry state into
 * plain function callbacks, so they have to be set before the call under test and cleared after
 * it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/TestClass.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"
#include "Runtime/Text/Font.h"

using namespace PlayerTests;

// Stand-ins for the asset classes the built-in table names, registered under
// their engine ids and names when this build has no class of that id.
#define RESOURCE_TEST_CLASS(NAME, ID, REGISTERED_NAME)                                                                 \
    class NAME : public NamedObject                                                                                    \
    {                                                                                                                  \
        ORVEX_TEST_CLASS(NAME, NamedObject, ID, REGISTERED_NAME, false)                                                \
        NAME(MemLabelId label, ObjectCreationMode mode)                                                                \
            : NamedObject(label, mode)                                                                                 \
        {                                                                                                              \
        }                                                                                                              \
    };

namespace
{
RESOURCE_TEST_CLASS(StandInMaterial, 21, "Material")
RESOURCE_TEST_CLASS(StandInMonoScript, 115, "MonoScript")

void EnsureResourceClasses()
{
    // Class registration is process-wide, so the function-local static runs the lambda on the
    // first call and later fixtures skip it.
    static const bool done = []
    {
        RegisterResourceManagerClass();
        EnsurePlayerClasses();
        // The class ids below derive from NamedObject, so it is registered ahead of them, and only
        // if the calls above have not already done so.
        if (Object::ClassIDToRTTI(ClassID(NamedObject)) == nullptr)
            NamedObject::RegisterClass();
        // The player registers the texture and font classes itself.
        if (Object::ClassIDToRTTI(21) == nullptr)
            StandInMaterial::RegisterClass();
        StandInMonoScript::RegisterClass();
        // Rebuilds the derivation table with the classes added above.
        Object::InitializeAllClasses();
        return true;
    }();
    (void)done;
}

// Passes 0 as the instance id; the tests read the id the object really got through GetInstanceID()
// instead of assuming one.
Object* NewOfClass(int classID)
{
    return Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
}

// Gives each test a fresh manager plus a list of assets to clean up. Objects made with NewAsset
// are deleted in TearDown, so a test must not delete them itself.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureResourceClasses();
        m_Manager = static_cast<ResourceManager*>(NewOfClass(ClassID(ResourceManager)));
        ASSERT_NE(nullptr, m_Manager);
    }
    void TearDown() override
    {
        // Assets go first and the manager last; the manager refers to them by id and is not used
        // again in between.
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
        DeleteObjectNow(m_Manager);
    }

    Object* NewAsset(int classID = 21)
    {
        Object* object = NewOfClass(classID);
        // Recording the object here is what hands its deletion to TearDown; an object made with
        // NewOfClass directly has to be deleted by the test.
        m_Objects.push_back(object);
        return object;
    }

    ResourceManager* m_Manager = nullptr;
    std::vector<Object*> m_Objects;
};

// Flattens an iterator range into ids in iteration order, so one vector comparison checks both
// which objects match and the order of equal keys. An empty range gives an empty vector.
std::vector<int> IDsOf(ResourceManager::range range)
{
    std::vector<int> ids;
    for (ResourceManager::iterator it = range.first; it != range.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    return ids;
}

// In-memory passes keep instance ids (no file reference conversion).
std::vector<uint8_t> WriteManager(ResourceManager& manager)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(manager, bytes);
    return bytes;
}

// Passes on the reader's success flag, which the damaged-count test relies on to tell a rejected
// stream from an empty one.
bool ReadManager(ResourceManager& manager, const std::vector<uint8_t>& bytes)
{
    return ReadObjectFromVector(manager, bytes);
}

// Builds the expected or input bytes by hand, independently of the serializer. Every method leaves
// the buffer a multiple of four bytes long, and Str depends on that when it pads.
struct ByteBuilder
{
    std::vector<uint8_t> data;
    ByteBuilder& I32(int32_t v)
    {
        // Lowest byte first, whatever the host's byte order. The cast to unsigned keeps the shifts
        // well defined for negative ids: -40 is 0xFFFFFFD8 and is stored as D8 FF FF FF.
        for (int i = 0; i < 4; i++)
            data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& Str(const std::string& s)
    {
        I32(int32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        // Pads by the total buffer size, which equals padding the string because the buffer was
        // aligned before it. Str("a") yields 01 00 00 00 61 00 00 00, while a 12-character string
        // gets no padding.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    // A reference takes eight bytes: the instance id, then a zero word. Both have to be present or
    // everything after them is read from the wrong offset.
    ByteBuilder& Ref(int id) { return I32(id).I32(0); }
};
} // namespace

TEST_F(ResourceManagerTest, PathLookupLowersTheQueryOnlyAndKeepsReadOrder)
{
    Object* first = NewAsset();
    Object* second = NewAsset();
    Object* other = NewAsset();
    Object* upperKeyed = NewAsset();
    m_Manager->AddResource("songs/intro", first);
    m_Manager->AddResource("songs/intro", second);
    m_Manager->AddResource("songs/intro2", other);
    // The key is stored with its capitals while a query is lowered before the search, so
    // "Songs/Upper" is looked up as "songs/upper" and the two never meet.
    m_Manager->AddResource("Songs/Upper", upperKeyed);

    struct Case
    {
        const char* query;
        std::vector<int> expected;
    } cases[] = {
        {"songs/intro", {first->GetInstanceID(), second->GetInstanceID()}},
        {"SONGS/Intro", {first->GetInstanceID(), second->GetInstanceID()}},
        {"songs/intro.ogg", {}}, // no extension is added or removed
        {"songs/intr", {}},      // no prefix match
        {"Songs/Upper", {}},     // a key stored with capitals is never found
        {"songs/upper", {}},
        {"songs/intro2", {other->GetInstanceID()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IDsOf(m_Manager->GetPathRange(c.query))) << "query " << c.query;
}

TEST_F(ResourceManagerTest, LoweringTouchesOnlyAsciiCapitals)
{
    // The bytes C3 84 are the UTF-8 form of a capital A with diaeresis, and C3 A4 is its small
    // form. '@' sits just before 'A' in ASCII and '[' just after 'Z', so both ends of the lowered
    // range are checked for being off by one.
    Object* asset = NewAsset();
    // Bytes outside A-Z, UTF-8 included, stay as they are.
    m_Manager->AddResource("voices/\xc3\x84[z]@", asset);
    EXPECT_EQ(std::vector<int>{asset->GetInstanceID()}, IDsOf(m_Manager->GetPathRange("VOICES/\xc3\x84[Z]@")));
    EXPECT_TRUE(IDsOf(m_Manager->GetPathRange("voices/\xc3\xa4[z]@")).empty())
        << "non-ASCII letters must not be folded";
}

TEST_F(ResourceManagerTest, ReadingKeepsEqualPathsInStreamOrderAndSortsDependencies)
{
    // Stream order puts the higher id first for the shared path; dependency
    // entries are stored unsorted.
    ByteBuilder stream;
    // Three path entries: "a" to -40, "b" to -20 and "a" to -30. Sorting equal paths by stream
    // position keeps -40 before -30, and "b" in between must not disturb that.
    stream.I32(3).Str("a").Ref(-40).Str("b").Ref(-20).Str("a").Ref(-30);
    stream.I32(3);
    // Each dependency entry is an object reference, a count and that many references. The objects
    // arrive as -10, -50, -30 and must end up as -50, -30, -10.
    stream.Ref(-10).I32(1).Ref(-12);
    stream.Ref(-50).I32(0);
    stream.Ref(-30).I32(2).Ref(-8).Ref(-6);

    ASSERT_TRUE(ReadManager(*m_Manager, stream.data));
    EXPECT_EQ((std::vector<int>{-40, -30}), IDsOf(m_Manager->GetPathRange("a")));

    std::vector<int> order;
    for (const ResourceManager_Dependency& d : m_Manager->GetDependentAssets())
        order.push_back(d.m_Object.GetInstanceID());
    EXPECT_EQ((std::vector<int>{-50, -30, -10}), order) << "dependencies not sorted by object id after reading";
    // After sorting, index 1 is the entry for -30, which was last in the stream. Its list has to
    // travel with it and keep its own order, -8 then -6.
    EXPECT_EQ((std::vector<PPtr<Object>>{PPtr<Object>::FromInstanceID(-8), PPtr<Object>::FromInstanceID(-6)}),
              m_Manager->GetDependentAssets()[1].m_Dependencies);
}

TEST_F(ResourceManagerTest, ByteLayoutAndRoundTrip)
{
    Object* texture = NewAsset(28);
    Object* material = NewAsset(21);
    m_Manager->AddResource("brushes/soft", texture);
    m_Manager->AddResource("brushes/soft", material);
    m_Manager->AddResource("packs/en", material);
    ResourceManager_Dependency dependency;
    dependency.m_Object = material;
    dependency.m_Dependencies.push_back(PPtr<Object>(texture));
    m_Manager->AddDependency(dependency);

    const std::vector<uint8_t> bytes = WriteManager(*m_Manager);
    // Paths come out in key order, with the two "brushes/soft" entries in the order they were
    // added. Both path lengths, 12 and 8, are multiples of four, so this layout contains no
    // padding bytes.
    ByteBuilder expected;
    expected.I32(3)
        .Str("brushes/soft")
        .Ref(texture->GetInstanceID())
        .Str("brushes/soft")
        .Ref(material->GetInstanceID())
        .Str("packs/en")
        .Ref(material->GetInstanceID());
    // One dependency entry: the material, a count of one, then the texture it depends on.
    expected.I32(1).Ref(material->GetInstanceID()).I32(1).Ref(texture->GetInstanceID());
    EXPECT_EQ(expected.data, bytes);

    ResourceManager* copy = static_cast<ResourceManager*>(NewOfClass(ClassID(ResourceManager)));
    ObjectDeleter deleteCopy{copy};
    // Reading replaces what was there.
    copy->AddResource("stale", texture);
    ASSERT_TRUE(ReadManager(*copy, bytes));
    // Writing the copy again and comparing bytes covers the container and the dependency list
    // together, including the order of equal paths.
    EXPECT_EQ(bytes, WriteManager(*copy));
    EXPECT_TRUE(IDsOf(copy->GetPathRange("stale")).empty()) << "reading must clear the container first";
}

TEST_F(ResourceManagerTest, DamagedCountsReadAsEmptyInsteadOfAllocating)
{
    ByteBuilder stream;
    // The count claims 2147483647 entries but no bytes follow. The read has to fail and leave both
    // collections empty, without trying to reserve room for the claimed number.
    stream.I32(0x7fffffff);
    PreLogCapture log;
    EXPECT_FALSE(ReadManager(*m_Manager, stream.data));
    EXPECT_TRUE(m_Manager->GetContainer().empty());
    EXPECT_TRUE(m_Manager->GetDependentAssets().empty());
}

TEST_F(ResourceManagerTest, TypeTreeNamesTheStoredLayout)
{
    TypeTree root;
    TypeTreeBuilder builder(root, 0);
    m_Manager->TransferTypeTree(builder);

    // The tree describes the same layout ByteBuilder writes: each collection is an array with an
    // int size followed by its elements, and a container element is a pair of string and
    // reference.
    EXPECT_TRUE(TestSupport::TypeTreeMatches(
        root, {"Base",
               "ResourceManager",
               {{"m_Container",
                 "map",
                 {{"Array",
                   "Array",
                   {{"size", "int", {}}, {"data", "pair", {{"first", "string"}, {"second", "PPtr<Object>"}}}}}}},
                {"m_DependentAssets",
                 "vector",
                 {{"Array",
                   "Array",
                   {{"size", "int", {}},
                    {"data",
                     "ResourceManager_Dependency",
                     {{"m_Object", "PPtr<Object>"}, {"m_Dependencies", "vector"}}}}}}}}}));
}

namespace
{
// Records each id it is asked about and returns that id minus 1000. The record shows the visiting
// order, and the shifted value shows whether the result was written back into the reference.
struct RemapAll : GenerateIDFunctor
{
    std::vector<int> seen;
    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID - 1000;
    }
};
} // namespace

TEST_F(ResourceManagerTest, ReferencePassVisitsContainerValuesThenDependencies)
{
    m_Manager->AddResource("x", NewAsset());
    ResourceManager_Dependency dependency;
    dependency.m_Object.SetInstanceID(-2);
    dependency.m_Dependencies = {PPtr<Object>::FromInstanceID(-4), PPtr<Object>::FromInstanceID(-6)};
    m_Manager->AddDependency(dependency);
    // Taken before the pass, because the pass overwrites the reference in the container with the
    // remapped id.
    const int assetID = m_Manager->GetContainer().begin()->second.GetInstanceID();

    RemapAll remap;
    ReferenceRemapper pass(0, true);
    pass.SetGenerateIDFunctor(&remap);
    m_Manager->TransferReferences(pass);

    // Container values come before dependency entries, and within an entry the object comes before
    // its list: the asset, -2, -4, -6.
    EXPECT_EQ((std::vector<int>{assetID, -2, -4, -6}), remap.seen);
    EXPECT_EQ(assetID - 1000, m_Manager->GetContainer().begin()->second.GetInstanceID());
    // Index 1 of the list held -6, and -6 - 1000 is -1006.
    EXPECT_EQ(-1006, m_Manager->GetDependentAssets()[0].m_Dependencies[1].GetInstanceID());
}

TEST_F(ResourceManagerTest, IsAGlobalManagerInSlotTwelveThatTheAssetCollectionLooksThrough)
{
    EXPECT_EQ(147, ClassID(ResourceManager));
    EXPECT_STREQ("ResourceManager", m_Manager->GetClassName());
    EXPECT_TRUE(m_Manager->IsDerivedFrom(ClassID(GlobalGameManager)));
    EXPECT_TRUE(m_Manager->SkipReferencesInAssetGC());
    // The slot finds the class by its registered name, so missing data can fall back to a new one.
    InitializeManagerSlotClassIDs();
    EXPECT_EQ(147, GetManagerSlotClassID(kResourceManager));
    SetGameManager(kResourceManager, m_Manager);
    EXPECT_EQ(m_Manager, GetResourceManagerPtr());
    // The slot is global and TearDown deletes this manager, so it is emptied here; otherwise it
    // would keep pointing at a deleted object in later tests.
    SetGameManager(kResourceManager, nullptr);
    EXPECT_EQ(nullptr, GetResourceManagerPtr());
}

namespace
{
// The load callback is a plain function with no context argument, so it reaches the test's vector
// through this pointer. It must be set before PreloadDependencies runs, as RecordLoad dereferences
// it unchecked.
std::vector<int>* gLoads = nullptr;
// Loads nothing and returns null, so the expected lists also show that the walk follows the stored
// ids and goes on when a load yields no object.
Object* RecordLoad(int instanceID)
{
    gLoads->push_back(instanceID);
    return nullptr;
}

// Builds an entry from raw ids, which need not belong to existing objects, and keeps the
// dependencies in the given order.
ResourceManager_Dependency Dependency(int object, std::vector<int> dependencies)
{
    ResourceManager_Dependency d;
    d.m_Object.SetInstanceID(object);
    for (int id : dependencies)
        d.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(id));
    return d;
}
} // namespace

TEST_F(ResourceManagerTest, PreloadWalksDependenciesDepthFirstAndEachEntryOnce)
{
    // The start id is not loaded on its own account; it appears in a result only when a dependency
    // leads back to it. In the chain case, 2 loads 4 and descends through 8 to 10 before returning
    // to load 6, giving 4, 8, 10, 6.
    struct Case
    {
        const char* what;
        std::vector<ResourceManager_Dependency> entries;
        int start;
        std::vector<int> expectedLoads;
    } cases[] = {
        {"not a dependent asset", {Dependency(2, {4})}, 6, {}},
        {"chain in stored order", {Dependency(2, {4, 6}), Dependency(4, {8}), Dependency(8, {10})}, 2, {4, 8, 10, 6}},
        // 2 -> 4 -> 2: both are loaded, neither entry is walked twice.
        {"cycle", {Dependency(2, {4}), Dependency(4, {2})}, 2, {4, 2}},
        {"self cycle", {Dependency(2, {2, 4})}, 2, {2, 4}},
        // 6 is reached twice: loaded both times, its entry walked once.
        {"diamond", {Dependency(2, {4, 6}), Dependency(4, {6}), Dependency(6, {8})}, 2, {4, 6, 8, 6}},
    };
    for (const Case& c : cases)
    {
        // A new manager per case keeps the entries of one case out of the walk of the next.
        ResourceManager* manager = static_cast<ResourceManager*>(NewOfClass(ClassID(ResourceManager)));
        ObjectDeleter deleter{manager};
        for (const ResourceManager_Dependency& d : c.entries)
            manager->AddDependency(d);
        std::vector<int> loads;
        gLoads = &loads;
        manager->PreloadDependencies(c.start, &RecordLoad);
        // The vector lives for one loop pass only, so the pointer is cleared before it goes out of
        // scope.
        gLoads = nullptr;
        EXPECT_EQ(c.expectedLoads, loads) << c.what;
    }
}

TEST_F(ResourceManagerTest, PreloadOfALongChainDoesNotRecurse)
{
    const int length = 200000;
    // Entry i links 2i to 2i + 2, so the chain runs 2, 4, 6 up to 400002. A walk that called
    // itself per link would need 200000 nested frames and could exhaust the stack.
    for (int i = 1; i <= length; i++)
        m_Manager->AddDependency(Dependency(2 * i, {2 * (i + 1)}));
    std::vector<int> loads;
    gLoads = &loads;
    m_Manager->PreloadDependencies(2, &RecordLoad);
    gLoads = nullptr;
    // Each of the 200000 entries names one dependency, so that many loads are expected; the last
    // is 2 * 200001 = 400002, which has no entry of its own and ends the walk.
    ASSERT_EQ(size_t(length), loads.size());
    EXPECT_EQ(2 * (length + 1), loads.back());
}

// ---------------------------------------------------------------------------
// Built-in resources

namespace
{
// Maps a local identifier to the instance id the callback reports. It points at the running
// fixture's m_IDs, so it is valid only between SetUp and TearDown.
std::map<int, int>* gBuiltinIDs = nullptr;
// Optional log of the callback's arguments; while it is null, nothing is recorded.
std::vector<std::pair<std::string, int>>* gAskedFor = nullptr;

// Serves as the id source when the table is filled. An identifier that was not provided gives 0,
// which the lookup tests expect to end as a null object.
int InstanceIDFromTable(const std::string& path, int localIdentifier)
{
    if (gAskedFor != nullptr)
        gAskedFor->push_back({path, localIdentifier});
    std::map<int, int>::const_iterator it = gBuiltinIDs->find(localIdentifier);
    return it != gBuiltinIDs->end() ? it->second : 0;
}

// Creates the table in SetUp but leaves it unfilled. A test calls Provide for its objects first
// and then initialises the table, because ids are collected at that moment and later changes to
// m_IDs are not seen.
class BuiltinResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureResourceClasses();
        CreateBuiltinResourceManager();
        gBuiltinIDs = &m_IDs;
    }
    void TearDown() override
    {
        // Also runs after tests that have already destroyed the table themselves, so this call has
        // to tolerate there being none.
        DestroyBuiltinResourceManager();
        gBuiltinIDs = nullptr;
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
    }

    // Makes an object in memory that stands for the file object.
    Object* Provide(int localIdentifier, int classID)
    {
        Object* object = NewOfClass(classID);
        m_Objects.push_back(object);
        // A second call with the same local identifier replaces the id but still keeps the earlier
        // object for deletion.
        m_IDs[localIdentifier] = object->GetInstanceID();
        return object;
    }

    std::map<int, int> m_IDs;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(BuiltinResourceTest, TableIsSortedByNameBytesThenClassAndAddressedUnderTheLibraryPath)
{
    std::vector<std::pair<std::string, int>> asked;
    gAskedFor = &asked;
    InitializeBuiltinResourceManager(&InstanceIDFromTable);
    gAskedFor = nullptr;

    const BuiltinResourceManager& table = GetBuiltinResourceManager();
    EXPECT_EQ("Library/orvex default resources", table.GetResourcePath());
    const std::vector<BuiltinResourceManager::Resource>& resources = table.GetResources();
    // The engine's list, with the terrain's shaders and the two lit surfaces.
    ASSERT_EQ(78u, resources.size());
    // One id request per table entry, so the callback's log and the table have the same length
    // even though their orders differ.
    ASSERT_EQ(78u, asked.size());
    // Ids are asked for in the order of the engine's list, for the library path.
    EXPECT_EQ(std::make_pair(std::string(kBuiltinResourcePath), 17), asked.front());
    EXPECT_EQ(std::make_pair(std::string(kBuiltinResourcePath), 12001), asked.back());

    for (size_t i = 1; i < resources.size(); i++)
    {
        const std::string previous = resources[i - 1].name;
        const std::string current = resources[i].name;
        // The comparison is strict, so besides the order it proves that no pair of name and class
        // occurs twice.
        EXPECT_TRUE(previous < current || (previous == current && resources[i - 1].classID < resources[i].classID))
            << previous << " before " << current;
    }
    // Byte order: capitals sort before lower case, so "Arial.ttf" comes long before "icosphere.fbx".
    EXPECT_STREQ("Arial.ttf", resources[0].name);
    // "Arial.ttf" is listed for several classes, and the one with the lowest class id, 21, comes
    // first.
    EXPECT_EQ(21, resources[0].classID);
    EXPECT_EQ(10100, resources[0].localIdentifier);
    EXPECT_STREQ("pyramid.fbx", resources.back().name);
}

TEST_F(BuiltinResourceTest, LookupIsByExactNameAndClass)
{
    // Three objects share the name "Arial.ttf" under the classes 21, 128 and 28, so a lookup that
    // ignored the class could return the wrong one.
    Object* material = Provide(10100, 21);
    Object* font = Provide(10102, 128);
    Object* texture = Provide(10103, 28);
    Object* skinPicture = Provide(11012, 28);
    Object* script = Provide(12000, 115);
    InitializeBuiltinResourceManager(&InstanceIDFromTable);
    BuiltinResourceManager& table = GetBuiltinResourceManager();

    struct Case
    {
        int classID;
        const char* name;
        Object* expected;
    } cases[] = {
        {128, "Arial.ttf", font},
        {21, "Arial.ttf", material},
        {28, "Arial.ttf", texture},
        {128, "arial.ttf", nullptr}, // names are case-sensitive
        {128, "Arial", nullptr},
        {115, "Arial.ttf", nullptr}, // a listed name with another class
        {28, "GameSkin/slidert humb hover.png", skinPicture},
        {115, "Terrain", script},
        {115, "terrain", nullptr},
        {115, "", nullptr},
    };
    PreLogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, table.GetResource(c.classID, c.name)) << c.classID << " " << c.name;
    // The typed form takes the class from its template argument and must give the same object as
    // asking for class 128.
    EXPECT_EQ(font, table.GetResource<Font>("Arial.ttf"));
    EXPECT_EQ(0u, log.Count()) << "a name that is not listed fails without a message";
}

TEST_F(BuiltinResourceTest, ListedObjectThatIsMissingOrOfAnotherClassLogsAndGivesNull)
{
    // "Arial.ttf" as Font resolves to a material; "Soft.psd" resolves to nothing.
    Provide(10102, 21);
    InitializeBuiltinResourceManager(&InstanceIDFromTable);
    BuiltinResourceManager& table = GetBuiltinResourceManager();

    PreLogCapture log;
    EXPECT_EQ(nullptr, table.GetResource(128, "Arial.ttf"));
    EXPECT_EQ(nullptr, table.GetResource(28, "Soft.psd"));
    // Both failures concern listed names, so each logs one message, in contrast to unlisted names,
    // which fail silently.
    ASSERT_EQ(2u, log.Count());
    EXPECT_EQ("The resource Arial.ttf could not be loaded from the resource file!", log.Entries()[0].message);
    // The mode is a set of flags, so only the error bit is tested and other bits may be present.
    EXPECT_EQ(unsigned(kError), log.Entries()[0].mode & kError);
    EXPECT_EQ("The resource Soft.psd could not be loaded from the resource file!", log.Entries()[1].message);
}

TEST_F(BuiltinResourceTest, NameWithAnEmbeddedZeroIsNotAPrefixMatch)
{
    Provide(10102, 128);
    InitializeBuiltinResourceManager(&InstanceIDFromTable);
    // The explicit length of 11 covers nine letters, the zero and the 'x'; without it the string
    // would end at the zero. A comparison that stops there would see plain "Arial.ttf" and return
    // the font provided above.
    EXPECT_EQ(nullptr, GetBuiltinResourceManager().GetResource(128, std::string("Arial.ttf\0x", 11)));
}

TEST_F(BuiltinResourceTest, EmptyUntilInitialisedAndFilledOnlyOnce)
{
    Object* font = Provide(10102, 128);
    EXPECT_EQ(nullptr, GetBuiltinResourceManager().GetResource(128, "Arial.ttf"));
    InitializeBuiltinResourceManager(&InstanceIDFromTable);
    // Makes a second fill visible: if the next call asked for ids again, the font's entry would
    // become 0 and the lookup would return null.
    m_IDs[10102] = 0;
    InitializeBuiltinResourceManager(&InstanceIDFromTable);
    EXPECT_EQ(font, GetBuiltinResourceManager().GetResource(128, "Arial.ttf"));

    DestroyBuiltinResourceManager();
    EXPECT_EQ(nullptr, GetBuiltinResourceManagerPtr());
    InitializeBuiltinResourceManager(&InstanceIDFromTable); // no table: nothing to fill
    EXPECT_EQ(nullptr, GetBuiltinResourceManagerPtr());
}

TEST_F(BuiltinResourceTest, ObjectsLoadFromTheBuiltinFileThroughThePersistentManager)
{
    // A built-in file holding the font (10102) and, at the font texture's id, a material.
    Object* font = NewOfClass(128);
    Object* material = NewOfClass(21);
    SerializedFileWriter writer;
    writer.AddObject(10102, *font);
    writer.AddObject(10103, *material);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    // The originals are gone before the lookup, so an object can be found later only by reading it
    // from the bytes.
    DeleteObjectNow(font);
    DeleteObjectNow(material);

    CreatePersistentManager();
    uint8_t* block = bytes.data();
    // Registered under another spelling: the manager compares paths without ASCII case.
    ASSERT_TRUE(GetPersistentManager().LoadFromMemory("library/Orvex Default Resources", &block, bytes.size()));

    // Without a callback argument the ids come from the persistent manager, which therefore has to
    // exist already. The checks below expect them to be positive and even.
    InitializeBuiltinResourceManager();
    BuiltinResourceManager& table = GetBuiltinResourceManager();
    for (const BuiltinResourceManager::Resource& resource : table.GetResources())
    {
        EXPECT_GT(resource.instanceID, 0) << resource.name;
        EXPECT_EQ(0, resource.instanceID % 2) << resource.name;
    }

    Object* loaded = table.GetResource(128, "Arial.ttf");
    ASSERT_NE(nullptr, loaded) << "the font was not read from the built-in file";
    EXPECT_EQ(128, loaded->GetClassID());
    EXPECT_EQ(GetPersistentManager().GetInstanceIDForPath(kBuiltinResourcePath, 10102), loaded->GetInstanceID());
    EXPECT_EQ(loaded, table.GetResource(128, "Arial.ttf")) << "a second lookup must give the same object";

    PreLogCapture log;
    EXPECT_EQ(nullptr, table.GetResource(28, "Arial.ttf")) << "a material must not pass as the font texture";
    EXPECT_TRUE(log.Contains("The resource Arial.ttf could not be loaded from the resource file!"));

    m_Objects.push_back(loaded);
    // The rejected texture lookup may have left the material in memory under the id of 10103, so
    // it is picked up here for deletion if it exists.
    if (Object* wrong =
            FindObjectByInstanceID(GetPersistentManager().GetInstanceIDForPath(kBuiltinResourcePath, 10103)))
        m_Objects.push_back(wrong);
    DestroyBuiltinResourceManager();
    for (Object* object : m_Objects)
        DeleteObjectNow(object);
    // Cleared because TearDown walks the same list and would delete these objects a second time.
    m_Objects.clear();
    GetPersistentManager().UnloadStream("library/Orvex Default Resources");
    DeletePersistentManager();
}

TEST_F(ResourceManagerTest, LoadedFromAFileItFindsAndPreloadsAssetsOfThatFile)
{
    // Stored: dependency entries in the order C, A; ids are handed out while
    // reading, in reference order (A, B, then C), so reading must re-sort.
    Object* a = NewOfClass(21);
    Object* b = NewOfClass(28);
    Object* c = NewOfClass(21);
    // In memory C has the lowest (run-time) id, so the file holds C's entry first.
    std::vector<uint8_t> fileBytes;
    {
        ResourceManager* written = static_cast<ResourceManager*>(NewOfClass(ClassID(ResourceManager)));
        ObjectDeleter deleteWritten{written};
        ByteBuilder stream;
        // Two paths lead to A and B, then C depends on A and A on B. C is reachable only through
        // the dependency entries, so its id is handed out after those of A and B.
        stream.I32(2).Str("levels/a").Ref(a->GetInstanceID()).Str("levels/b").Ref(b->GetInstanceID());
        stream.I32(2).Ref(c->GetInstanceID()).I32(1).Ref(a->GetInstanceID());
        stream.Ref(a->GetInstanceID()).I32(1).Ref(b->GetInstanceID());
        ASSERT_TRUE(ReadManager(*written, stream.data));
        SerializedFileWriter fileWriter;
        // Local identifiers 1 to 4 are the manager, A, B and C; the calls to GetInstanceIDForPath
        // below use the same numbers.
        fileWriter.AddObject(1, *written);
        fileWriter.AddObject(2, *a);
        fileWriter.AddObject(3, *b);
        fileWriter.AddObject(4, *c);
        ASSERT_TRUE(fileWriter.WriteToBuffer(fileBytes));
    }
    DeleteObjectNow(a);
    DeleteObjectNow(b);
    DeleteObjectNow(c);

    CreatePersistentManager();
    uint8_t* block = fileBytes.data();
    ASSERT_TRUE(GetPersistentManager().LoadFromMemory("resources.assets", &block, fileBytes.size()));
    PersistentManager& pm = GetPersistentManager();
    const int managerID = pm.GetInstanceIDForPath("resources.assets", 1);
    ResourceManager* loaded = dynamic_pptr_cast<ResourceManager>(DereferenceInstanceID(managerID));
    ASSERT_NE(nullptr, loaded);

    // Asked only after the manager has been read, so the ids already follow its reference order.
    // Asking earlier could hand them out in a different order and defeat the sorting check.
    const int idA = pm.GetInstanceIDForPath("resources.assets", 2);
    const int idB = pm.GetInstanceIDForPath("resources.assets", 3);
    const int idC = pm.GetInstanceIDForPath("resources.assets", 4);
    // The check on the order means something only if A's id is lower than C's; otherwise the
    // stored order C, A would already be sorted.
    ASSERT_LT(idA, idC);
    std::vector<int> order;
    for (const ResourceManager_Dependency& d : loaded->GetDependentAssets())
        order.push_back(d.m_Object.GetInstanceID());
    EXPECT_EQ((std::vector<int>{idA, idC}), order) << "dependency entries not sorted by their loaded ids";
    // The query is lowered to "levels/b" and matches the stored key. The range yields B's id
    // without loading B, as the checks that follow confirm.
    EXPECT_EQ(std::vector<int>{idB}, IDsOf(loaded->GetPathRange("Levels/B")));

    // Nothing but the manager is in memory yet; preloading C brings A and, through A, B.
    EXPECT_EQ(nullptr, FindObjectByInstanceID(idA));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(idB));
    // Uses the default loader, so objects are really read from the file: C's entry loads A, and
    // A's entry then loads B.
    loaded->PreloadDependencies(idC);
    Object* loadedA = FindObjectByInstanceID(idA);
    Object* loadedB = FindObjectByInstanceID(idB);
    EXPECT_NE(nullptr, loadedA);
    EXPECT_NE(nullptr, loadedB);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(idC)) << "the asset itself is not a dependency of itself";

    // Skips null so that a failed expectation above does not turn into deleting a null object, and
    // whatever was loaded is still removed before the stream is unloaded.
    for (Object* object : {static_cast<Object*>(loaded), loadedA, loadedB})
        if (object != nullptr)
            DeleteObjectNow(object);
    pm.UnloadStream("resources.assets");
    DeletePersistentManager();
}
