#include "Runtime/Serialize/AssetBundle.h"

#include <climits>

#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/WebFile/FileStream.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace PersistTests;
using SerializeTests::Bytes;

namespace
{
// An asset of a second kind, inside the derivation table so that references
// to it resolve.
class BundleTestSound : public NamedObject
{
    ORVEX_TEST_CLASS(BundleTestSound, NamedObject, 16, "BundleTestSound", false)
public:
    BundleTestSound(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Length, "m_Length");
    }

    int32_t m_Length = 0;
};
IMPLEMENT_OBJECT_SERIALIZE(BundleTestSound)

class AssetBundleTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        RegisterAssetBundleClassCallbacks();
        if (Object::ClassIDToRTTI(ClassID(AssetBundle)) == nullptr ||
            Object::ClassIDToRTTI(BundleTestSound::kClassIDStatic) == nullptr)
        {
            RegisterClassCallbacks(BundleTestSound::kClassIDStatic, BundleTestSound::RegisterClass, nullptr, nullptr,
                                   nullptr);
            Object::InitializeAllClasses();
        }
    }

    void TearDown() override
    {
        for (int classID : {int(ClassID(AssetBundle)), int(BundleTestSound::kClassIDStatic)})
        {
            std::vector<Object*> objects;
            Object::FindObjectsOfClass(classID, &objects, false);
            for (Object* object : objects)
                DeleteObjectNowSkipPersistence(object);
        }
        PersistentManagerTest::TearDown();
    }

    static AssetBundle& NewBundle()
    {
        return *static_cast<AssetBundle*>(
            Object::CreateObjectOfClass(ClassID(AssetBundle), 0, kMemBaseObject, kCreateObjectDefault));
    }

    static AssetBundle::AssetInfo Info(int preloadIndex, int preloadSize, Object* asset)
    {
        AssetBundle::AssetInfo info;
        info.preloadIndex = preloadIndex;
        info.preloadSize = preloadSize;
        info.asset = asset;
        return info;
    }

    // Stands in for the script binding's type test: the asset when it is of the
    // class, else nothing.
    static AssetBundle::AssetMatch OfClass(int classID)
    {
        return [classID](Object& asset) -> Object* { return asset.IsDerivedFrom(classID) ? &asset : nullptr; };
    }

    bool Loaded(int localID)
    {
        return FindObjectByInstanceID(Manager().GetInstanceIDForPath(m_Path, localID)) != nullptr;
    }
    int IDOf(int localID) { return Manager().GetInstanceIDForPath(m_Path, localID); }

    std::string m_Path;
};

std::vector<std::string> Keys(const AssetBundle& bundle)
{
    std::vector<std::string> keys;
    for (const auto& entry : bundle.m_Container)
        keys.push_back(entry.first);
    return keys;
}
} // namespace

TEST_F(AssetBundleTest, CreatedDoNotSaveWithRuntimeCompatibilityOneAndSkippedByAssetCollection)
{
    AssetBundle& bundle = NewBundle();
    EXPECT_EQ(int(kDontSave), bundle.GetHideFlags());
    EXPECT_EQ(1u, bundle.m_RuntimeCompatibility);
    EXPECT_TRUE(bundle.m_Container.empty() && bundle.m_PreloadTable.empty());
    EXPECT_TRUE(bundle.SkipReferencesInAssetGC()) << "asset collection would keep a bundle's content alive";
    EXPECT_STREQ("AssetBundle", bundle.GetClassName());
    EXPECT_TRUE(bundle.IsDerivedFrom(ClassID(NamedObject)));
}

// Entries under one name, looked up by type in a bundle read from its file:
// the first match wins, unresolvable entries are skipped, and only the
// matching entry's preload range is loaded.
TEST_F(AssetBundleTest, LookupByMixedCaseNameAndTypeLoadsOnlyTheMatchingPreloadRange)
{
    m_Path = PathOf("bundle.assets");
    {
        AssetBundle& bundle = NewBundle();
        bundle.SetName("content");
        PMTestAsset& texture = NewAsset(2);
        BundleTestSound& sound = *SerializeTests::NewTestObject<BundleTestSound>();
        sound.m_Length = 3;
        PMTestAsset& pre4 = NewAsset(4);
        PMTestAsset& pre5 = NewAsset(5);
        PMTestAsset& pre6 = NewAsset(6);
        PMTestAsset& missing = NewAsset(9); // not written: its entry cannot resolve
        bundle.m_PreloadTable = {&pre4, &pre5, &pre6};
        bundle.m_Container.emplace("hero", Info(0, 3, &missing));
        bundle.m_Container.emplace("hero", Info(0, 1, &texture));
        bundle.m_Container.emplace("hero", Info(1, 2, &sound));
        bundle.m_Container.emplace("solo", Info(0, 0, &texture));
        bundle.m_MainAsset = Info(0, 1, &texture);

        FileContents contents;
        contents.objects = {{1, &bundle}, {2, &texture}, {3, &sound}, {4, &pre4}, {5, &pre5}, {6, &pre6}};
        contents.external[missing.GetInstanceID()] = FileIdentifierPair{0, 9};
        WriteFile(m_Path, contents);
    }

    AssetBundle* bundle = dynamic_pptr_cast<AssetBundle>(DereferenceInstanceID(IDOf(1)));
    ASSERT_NE(nullptr, bundle);
    ASSERT_EQ(4u, bundle->m_Container.size());

    SerializeTests::LogCapture log;
    EXPECT_EQ(nullptr, bundle->FindAsset("HERO", OfClass(ClassID(GameObject))));
    EXPECT_EQ(nullptr, bundle->FindAsset("villain", OfClass(ClassID(Object))));
    EXPECT_EQ(0u, log.Count()) << "a name or type with no match is not an error";
    EXPECT_FALSE(Loaded(4) || Loaded(5) || Loaded(6)) << "a failed lookup loaded a preload range";

    Object* solo = bundle->FindAsset("Solo", OfClass(kPMTestAssetID));
    ASSERT_NE(nullptr, solo);
    EXPECT_EQ(IDOf(2), solo->GetInstanceID());
    EXPECT_FALSE(Loaded(4) || Loaded(5) || Loaded(6)) << "an empty preload range loaded objects";

    Object* sound = bundle->FindAsset("HeRo", OfClass(BundleTestSound::kClassIDStatic));
    ASSERT_NE(nullptr, sound) << "the mixed-case name did not find the lower-case entry";
    EXPECT_EQ(IDOf(3), sound->GetInstanceID());
    EXPECT_EQ(3, static_cast<BundleTestSound*>(sound)->m_Length);
    EXPECT_TRUE(Loaded(5) && Loaded(6)) << "the matching entry's preload range was not loaded";
    EXPECT_FALSE(Loaded(4)) << "another entry's preload range was loaded";

    Object* texture = bundle->FindAsset("hero", OfClass(kPMTestAssetID));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(IDOf(2), texture->GetInstanceID()) << "the unresolvable first entry was not skipped";
    EXPECT_TRUE(Loaded(4));

    std::vector<Object*> all;
    bundle->FindAssets("hero", OfClass(ClassID(NamedObject)), all, false);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(IDOf(2), all[0]->GetInstanceID()) << "entries of one name were not walked in file order";
    EXPECT_EQ(IDOf(3), all[1]->GetInstanceID());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(AssetBundleTest, PreloadRangesReachingOutsideTheTableLoadOnlyWhatIsInside)
{
    m_Path = PathOf("ranges.assets");
    {
        AssetBundle& bundle = NewBundle();
        PMTestAsset& pre2 = NewAsset(2);
        PMTestAsset& pre3 = NewAsset(3);
        bundle.m_PreloadTable = {&pre2, &pre3};
        FileContents contents;
        contents.objects = {{1, &bundle}, {2, &pre2}, {3, &pre3}};
        WriteFile(m_Path, contents);
    }
    AssetBundle* bundle = dynamic_pptr_cast<AssetBundle>(DereferenceInstanceID(IDOf(1)));
    ASSERT_NE(nullptr, bundle);

    const struct
    {
        int index;
        int size;
        bool loads2;
        bool loads3;
    } cases[] = {{-1, 2, true, false},       {1, 5, false, true},   {INT_MAX, 2, false, false},
                 {INT_MIN, 3, false, false}, {0, -4, false, false}, {1, INT_MAX, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "range " << c.index << " + " << c.size);
        for (int local : {2, 3})
            if (Object* loaded = FindObjectByInstanceID(IDOf(local)))
                DeleteObjectNowSkipPersistence(loaded);
        bundle->LoadPreloadRange(Info(c.index, c.size, nullptr));
        EXPECT_EQ(c.loads2, Loaded(2));
        EXPECT_EQ(c.loads3, Loaded(3));
    }
}

// The layout other tools write: strings padded to 4, references as two ints,
// a map as a count and its pairs.
TEST_F(AssetBundleTest, WritesTheDocumentedLayout)
{
    AssetBundle& bundle = NewBundle();
    PMTestAsset& asset = NewAsset(1);
    const int id = asset.GetInstanceID();
    bundle.SetName("b");
    bundle.m_PreloadTable = {&asset};
    bundle.m_Container.emplace("ab", Info(0, 1, &asset));
    bundle.m_ScriptCompatibility.push_back({"C", "N", "A.dll", 7});
    bundle.m_ClassCompatibility.emplace_back(28, 5u);
    bundle.m_RuntimeCompatibility = 1;

    std::vector<uint8_t> written;
    WriteObjectToVector(bundle, written);
    Bytes expected;
    expected.I32(1).Text("b").Pad4();
    expected.I32(1).I32(id).I32(0);
    expected.I32(1).I32(2).Text("ab").Pad4().I32(0).I32(1).I32(id).I32(0);
    expected.I32(0).I32(0).I32(0).I32(0);
    expected.I32(1).I32(1).Text("C").Pad4().I32(1).Text("N").Pad4().I32(5).Text("A.dll").Pad4().I32(7);
    expected.I32(1).I32(28).I32(5);
    expected.I32(1);
    EXPECT_EQ(expected.data, written);

    TypeTree tree;
    GenerateTypeTree(bundle, tree, 0);
    EXPECT_EQ("AssetBundle", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version) << "the root must carry version 3";
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_PreloadTable:vector", "m_Container:map",
                                        "m_MainAsset:AssetInfo", "m_ScriptCompatibility:vector",
                                        "m_ClassCompatibility:vector", "m_RuntimeCompatibility:unsigned int"}),
              TestSupport::TypeTreeFields(tree));
}

// Through a serialized file and back: every field, duplicate names in file
// order, references retargeted to the file's objects.
TEST_F(AssetBundleTest, SerializedFileRoundTripKeepsDuplicatesInFileOrderAndEveryField)
{
    m_Path = PathOf("round.assets");
    {
        AssetBundle& bundle = NewBundle();
        bundle.SetName("levels");
        PMTestAsset& first = NewAsset(20);
        PMTestAsset& second = NewAsset(30);
        bundle.m_PreloadTable = {&second, &first};
        bundle.m_Container.emplace("b", Info(0, 1, &first));
        bundle.m_Container.emplace("a", Info(1, 1, &second));
        bundle.m_Container.emplace("b", Info(1, 1, &second));
        bundle.m_MainAsset = Info(0, 2, &second);
        bundle.m_ScriptCompatibility.push_back({"Player", "Game", "Assembly-CSharp.dll", 0xDEADBEEFu});
        bundle.m_ScriptCompatibility.push_back({"", "", "", 0});
        bundle.m_ClassCompatibility = {{1, 3u}, {-5, 0xFFFFFFFFu}};
        bundle.m_RuntimeCompatibility = 0x80000001u;
        FileContents contents;
        contents.objects = {{1, &bundle}, {2, &first}, {3, &second}};
        WriteFile(m_Path, contents);
    }

    SerializeTests::LogCapture log;
    AssetBundle* read = dynamic_pptr_cast<AssetBundle>(DereferenceInstanceID(IDOf(1)));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0u, log.Count());
    EXPECT_STREQ("levels", read->GetName());
    EXPECT_EQ(int(kDontSave), read->GetHideFlags());
    ASSERT_EQ(2u, read->m_PreloadTable.size());
    EXPECT_EQ(IDOf(3), read->m_PreloadTable[0].GetInstanceID());
    EXPECT_EQ(IDOf(2), read->m_PreloadTable[1].GetInstanceID());

    EXPECT_EQ((std::vector<std::string>{"a", "b", "b"}), Keys(*read));
    auto bs = read->m_Container.equal_range("b");
    ASSERT_EQ(2, std::distance(bs.first, bs.second)) << "a duplicate name was dropped";
    EXPECT_EQ(IDOf(2), bs.first->second.asset.GetInstanceID()) << "duplicates lost their file order";
    EXPECT_EQ(IDOf(3), std::next(bs.first)->second.asset.GetInstanceID());
    EXPECT_EQ(1, std::next(bs.first)->second.preloadIndex);

    EXPECT_EQ(0, read->m_MainAsset.preloadIndex);
    EXPECT_EQ(2, read->m_MainAsset.preloadSize);
    EXPECT_EQ(IDOf(3), read->m_MainAsset.asset.GetInstanceID());
    ASSERT_EQ(2u, read->m_ScriptCompatibility.size());
    EXPECT_EQ("Player", read->m_ScriptCompatibility[0].className);
    EXPECT_EQ("Game", read->m_ScriptCompatibility[0].nameSpace);
    EXPECT_EQ("Assembly-CSharp.dll", read->m_ScriptCompatibility[0].assemblyName);
    EXPECT_EQ(0xDEADBEEFu, read->m_ScriptCompatibility[0].hash);
    EXPECT_EQ((std::vector<std::pair<int32_t, uint32_t>>{{1, 3u}, {-5, 0xFFFFFFFFu}}), read->m_ClassCompatibility);
    EXPECT_EQ(0x80000001u, read->m_RuntimeCompatibility);
}

namespace
{
class AssetBundleRecordingFunctor : public GenerateIDFunctor
{
public:
    std::vector<int> seen;
    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID;
    }
};
} // namespace

TEST_F(AssetBundleTest, ReferencePassVisitsPreloadTableThenContainerThenMainAsset)
{
    AssetBundle& bundle = NewBundle();
    PMTestAsset& a = NewAsset(1);
    PMTestAsset& b = NewAsset(2);
    PMTestAsset& c = NewAsset(3);
    bundle.m_PreloadTable = {&c, &b};
    bundle.m_Container.emplace("y", Info(0, 0, &b));
    bundle.m_Container.emplace("x", Info(0, 0, &a));
    bundle.m_MainAsset = Info(0, 0, &c);
    AssetBundleRecordingFunctor functor;
    ReferenceRemapper remapper(0, false);
    remapper.SetGenerateIDFunctor(&functor);
    bundle.TransferReferences(remapper);
    EXPECT_EQ((std::vector<int>{c.GetInstanceID(), b.GetInstanceID(), a.GetInstanceID(), b.GetInstanceID(),
                                c.GetInstanceID()}),
              functor.seen);
}

TEST_F(AssetBundleTest, DestroyingTheBundleReleasesItsStreamOnce)
{
    static int releases;
    releases = 0;
    AssetBundle& bundle = NewBundle();
    UncompressedFileStream stream(0);
    bundle.SetStreamReference(&stream, [](FileStream*) { releases++; });
    DeleteObjectNowSkipPersistence(&bundle);
    EXPECT_EQ(1, releases);
}
