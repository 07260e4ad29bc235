/*
 * Runs downloads through the real publishing path: a web file built in memory is fed to a
 * WebStreamLoader, its files are handed to the persistent manager, and objects are loaded out of
 * them by path and local identifier. The fixture switches publishing on and off inside the base
 * fixture's own set-up and tear-down. One test follows a bundle from feeding to unloading, the
 * other watches files being published level by level. The publish target is shared by the whole
 * process, so streams must be closed before their names are used again.
 */
#include "Runtime/Serialize/WebFile/PersistentManagerPublishTarget.h"

#include <string>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/WebFile/Tests/WebFileTestSupport.h"

using namespace PersistTests;
using namespace WebFileTests;

namespace
{
class WebStreamPublishTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        RegisterAssetBundleClassCallbacks();
        // Class set-up lasts for the whole process, so it is run only while AssetBundle has no
        // RTTI yet; an earlier test may already have done it.
        if (Object::ClassIDToRTTI(ClassID(AssetBundle)) == nullptr)
            Object::InitializeAllClasses();
        InitWebStreamPublishing();
    }

    void TearDown() override
    {
        CleanupWebStreamPublishing();
        // BundleFile leaves its source bundle alive, so remaining bundles are deleted here. The
        // list is complete before the first deletion, which keeps the search apart from the
        // changes.
        std::vector<Object*> bundles;
        Object::FindObjectsOfClass(ClassID(AssetBundle), &bundles, false);
        for (Object* bundle : bundles)
            DeleteObjectNowSkipPersistence(bundle);
        PersistentManagerTest::TearDown();
    }

    // A serialized file: a bundle (local 1) naming asset 2 "Hero" with asset 3
    // as its preload range; asset 2 carries a text long enough to span blocks.
    std::vector<uint8_t> BundleFile(const std::string& heroText)
    {
        AssetBundle& bundle = *static_cast<AssetBundle*>(
            Object::CreateObjectOfClass(ClassID(AssetBundle), 0, kMemBaseObject, kCreateObjectDefault));
        PMTestAsset& hero = NewAsset(42);
        hero.m_Text = heroText;
        PMTestAsset& preload = NewAsset(7);
        bundle.m_PreloadTable = {&preload};
        AssetBundle::AssetInfo info;
        // Start 0 and length 1 cover just m_PreloadTable[0], the asset with value 7.
        info.preloadIndex = 0;
        info.preloadSize = 1;
        info.asset = &hero;
        bundle.m_Container.emplace("hero", info);
        FileContents contents;
        contents.objects = {{1, &bundle}, {2, &hero}, {3, &preload}};
        return WriteBytes(contents);
    }

    static std::string LongText(size_t length)
    {
        std::string text(length, ' ');
        // Letters step by 7, and i / 13 adds a slow drift: index 0 gives 'a', index 26 gives (182
        // + 2) % 26 = 2, so 'c'. The pattern repeats after 338 characters, which does not divide a
        // 100 KiB block, so text read from the wrong block compares unequal.
        for (size_t i = 0; i < length; i++)
            text[i] = char('a' + (i * 7 + i / 13) % 26);
        return text;
    }

    static AssetBundle::AssetMatch AnyTestAsset()
    {
        return [](Object& asset) -> Object* { return asset.IsDerivedFrom(kPMTestAssetID) ? &asset : nullptr; };
    }
};

// Holds the loader's one reference until Drop.
struct Loader
{
    explicit Loader(uint32_t crc)
        : loader(new WebStreamLoader("", 0, crc))
    {
        loader->Retain();
    }
    ~Loader() { Drop(); }
    // Clearing the pointer lets a test drop the reference early; the destructor's second call then
    // does nothing.
    void Drop()
    {
        if (loader != nullptr)
            loader->Release();
        loader = nullptr;
    }
    WebStreamLoader* operator->() const { return loader; }
    WebStreamLoader* loader;
};
} // namespace

// The files of a download reach the persistent manager, and the bundle's
// objects load from them, also after the download itself has been freed.
TEST_F(WebStreamPublishTest, ABundleInsideAWebFileLoadsItsObjectsThroughThePersistentManager)
{
    // Two blocks of 100 KiB are 204800 bytes, so 220000 characters cross at least two borders
    // wherever the text starts.
    const std::string heroText = LongText(220000);
    // The first file pushes the bundle's file to start inside a block, and
    // its text runs over two block borders.
    const std::vector<TestFile> files = {{"CAB-lead", WriteBytes(FileContents{{{5, &NewAsset(5)}}, {}, {}})},
                                         {"CAB-bundle", BundleFile(heroText)}};
    for (const bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "OrvexWeb" : "OrvexRaw");
        WebFileLayout layout;
        layout.compressed = compressed;
        const std::vector<uint8_t> web = BuildWebFile(files, layout);

        // With the matching CRC the files are handed over only after the whole content has been
        // checked.
        Loader loader(ContentCRC(files));
        loader->SetPublishFiles(true);
        FeedInRandomPieces(*loader.loader, web, compressed ? 3 : 4);
        loader->WaitForCompletion();
        ASSERT_FALSE(loader->HasFailed()) << loader->GetError();
        ASSERT_TRUE(Manager().IsStreamLoaded("CAB-bundle")) << "the bundle's file was not handed over";
        EXPECT_TRUE(Manager().IsMemoryStream("CAB-bundle"));
        EXPECT_TRUE(Manager().IsStreamLoaded("CAB-lead"));
        // Dropped before the first object is loaded, so everything read below has to come from
        // what the publish target keeps.
        loader.Drop();

        SerializeTests::LogCapture log;
        AssetBundle* bundle =
            dynamic_pptr_cast<AssetBundle>(DereferenceInstanceID(Manager().GetInstanceIDForPath("CAB-bundle", 1)));
        ASSERT_NE(nullptr, bundle);
        const int preloadID = Manager().GetInstanceIDForPath("CAB-bundle", 3);
        // Loading the bundle must not pull in its preload range. This null check gives the later
        // non-null check its meaning: it is FindAsset that loads asset 3.
        EXPECT_EQ(nullptr, FindObjectByInstanceID(preloadID));
        // The container key is "hero", so the upper-case name also checks that the lookup ignores
        // case.
        PMTestAsset* hero = dynamic_pptr_cast<PMTestAsset>(bundle->FindAsset("HERO", AnyTestAsset()));
        ASSERT_NE(nullptr, hero);
        EXPECT_EQ(42, hero->m_Value);
        EXPECT_TRUE(hero->m_Text == heroText) << "the published copy was corrupted";
        EXPECT_NE(nullptr, FindObjectByInstanceID(preloadID)) << "the preload range was not loaded";
        PMTestAsset* lead =
            dynamic_pptr_cast<PMTestAsset>(DereferenceInstanceID(Manager().GetInstanceIDForPath("CAB-lead", 5)));
        ASSERT_NE(nullptr, lead);
        EXPECT_EQ(5, lead->m_Value);
        EXPECT_EQ(0u, log.Count());

        // Closing the files lets the next case publish under the same names.
        for (Object* object : {static_cast<Object*>(bundle), static_cast<Object*>(hero), static_cast<Object*>(lead),
                               FindObjectByInstanceID(preloadID)})
            DeleteObjectNowSkipPersistence(object);
        // Unloading through the target must clear both sides: the manager's stream and the
        // target's record of the name.
        GetWebStreamPublishTarget()->Unload("CAB-bundle");
        GetWebStreamPublishTarget()->Unload("CAB-lead");
        EXPECT_FALSE(Manager().IsStreamLoaded("CAB-bundle"));
        EXPECT_FALSE(GetWebStreamPublishTarget()->HasPublished("CAB-bundle"));
    }
}

// Files are published level by level; a side file that is no serialized
// file is reported by the manager once, not at every later level.
TEST_F(WebStreamPublishTest, LevelsPublishAsTheyCompleteAndARefusedFileIsReportedOnce)
{
    const std::vector<TestFile> files = {{"CAB-side.resS", NoiseBytes(20000, 5)},
                                         {"CAB-late", BundleFile(LongText(300000))}};
    WebFileLayout layout;
    layout.compressed = false;
    // One needed level of two; levels end at the files' ends, so level 1 is the side file and
    // level 2 the bundle.
    layout.levelsNeeded = 1;
    const std::vector<uint8_t> web = BuildWebFile(files, layout);

    SerializeTests::LogCapture log;
    // A CRC of 0 means no check, so a completed level can be published while data is still
    // arriving.
    Loader loader(0);
    loader->SetPublishFiles(true);
    loader->Feed(web.data(), 2 * kWebStreamChunkSize, false);
    // Feed can return before its bytes are processed, so the test polls. The limit of 200 rounds
    // turns a stalled loader into a failed assertion instead of a hang.
    for (int i = 0; i < 200 && loader->GetTotalBytesProcessed() < 2 * kWebStreamChunkSize; ++i)
        Thread::Sleep(0.01);
    ASSERT_EQ(loader->GetTotalBytesProcessed(), 2 * kWebStreamChunkSize);
    UpdateWebStreams();
    EXPECT_EQ(1, loader->GetCompletedLevels());
    EXPECT_FALSE(Manager().IsStreamLoaded("CAB-late")) << "a file was published before its bytes arrived";
    EXPECT_EQ(1u, log.Count()) << "the side file was not reported";

    loader->Feed(web.data() + 2 * kWebStreamChunkSize, web.size() - 2 * kWebStreamChunkSize, true);
    loader->WaitForCompletion();
    EXPECT_EQ(2, loader->GetCompletedLevels());
    EXPECT_TRUE(Manager().IsStreamLoaded("CAB-late"));
    EXPECT_FALSE(Manager().IsStreamLoaded("CAB-side.resS"));
    EXPECT_EQ(1u, log.Count()) << "the refused side file was tried again at the next level";

    // Shutdown closes what was published before the copies go.
    CleanupWebStreamPublishing();
    // TearDown runs the same cleanup again, so it has to tolerate a second call.
    EXPECT_FALSE(Manager().IsStreamLoaded("CAB-late"));
}
