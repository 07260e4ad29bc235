/*
 * Runs the web request layer against a loopback HTTP server: a download into the cache, a failing
 * checksum, a web stream fetched over HTTP, and the delayed callbacks that coroutines wait on. The
 * fixture serves the bytes in m_Web under /bundle, so a test fills m_Web before it opens a
 * request. Tests that hold a WWW move it on by pumping from their own thread until a condition
 * holds. Cached files land in a temporary library folder that the fixture installs before each
 * test and detaches after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/WebFile/CachingManager.h"
#include "Runtime/Serialize/WebFile/FileStream.h"
#include "Runtime/Serialize/WebFile/Tests/WebFileTestSupport.h"
#include "Runtime/Serialize/WebFile/WebRequestProvider.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WebRequestModule.h"

using namespace PersistTests;
using namespace WebFileTests;

namespace
{
// The path source is installed as a plain function, which cannot carry the fixture's folder with
// it, so the path travels through this global.
std::string g_Library;

std::string TestLibrary()
{
    return g_Library;
}

// Transfers advance inside the pump, so merely sleeping would bring nothing in. Each turn waits at
// most 5 ms for network activity.
template <class Condition>
bool PumpWebFileUntil(Condition condition, int milliseconds = 10000)
{
    return LoopbackHTTP::RunUntil(
        condition, [] { PumpWebRequests(5); }, milliseconds);
}

// A frame clock the test moves on by hand.
struct FrameClock : DelayedCallClock
{
    int frame = 0;
    // Time follows the frame number, 0.02 s per frame: frame 50 reads as 1.0 s however long the
    // test really took.
    double GetCurTime() const override { return frame * 0.02; }
    int GetFrameCount() const override { return frame; }
};

class WebFileDownloadTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        RegisterAssetBundleClassCallbacks();
        // Class initialisation is process-wide, so it is skipped when an earlier test has already
        // made AssetBundle known. The callbacks have to be registered before it runs.
        if (Object::ClassIDToRTTI(ClassID(AssetBundle)) == nullptr)
            Object::InitializeAllClasses();
        // Set before the source is installed, so a path lookup cannot see the previous test's
        // folder.
        g_Library = m_Library.Path();
        SetUserLibraryPathSource(&TestLibrary);
        InstallWebRequests();
        m_Server.Route("/bundle",
                       [this](const LoopbackHTTP::Request&)
                       {
                           // m_Web is read when a request arrives, not when the route is set up,
                           // which is why tests can fill it after SetUp. The response gets its own
                           // copy of the bytes.
                           LoopbackHTTP::Response response;
                           response.headers.emplace_back("Content-Type", "application/octet-stream");
                           response.body = std::make_shared<const std::string>(m_Web.begin(), m_Web.end());
                           return response;
                       });
    }

    void TearDown() override
    {
        UninstallWebRequests();
        // The cache goes while the library path still leads to the test's folder; the path source
        // is cleared after it.
        ReleaseCachingManager();
        SetUserLibraryPathSource(nullptr);
        // Bundles a test loaded and left behind are gathered first and deleted afterwards, so the
        // search does not run over objects that are being destroyed.
        std::vector<Object*> bundles;
        Object::FindObjectsOfClass(ClassID(AssetBundle), &bundles, false);
        for (Object* bundle : bundles)
            DeleteObjectNowSkipPersistence(bundle);
        PersistentManagerTest::TearDown();
    }

    // A web file holding one bundle (local 1) whose "hero" is asset 2.
    std::vector<TestFile> BundleFiles(int heroValue)
    {
        AssetBundle& bundle = *static_cast<AssetBundle*>(
            Object::CreateObjectOfClass(ClassID(AssetBundle), 0, kMemBaseObject, kCreateObjectDefault));
        PMTestAsset& hero = NewAsset(heroValue);
        // The long text gives the load something sizeable to restore; the cache test checks that
        // all 150000 characters come back.
        hero.m_Text = std::string(150000, 'h');
        AssetBundle::AssetInfo info;
        info.asset = &hero;
        bundle.m_Container.emplace("hero", info);
        FileContents contents;
        contents.objects = {{1, &bundle}, {2, &hero}};
        std::vector<TestFile> files = {{"CAB-bundle", WriteBytes(contents)}};
        // The file's bytes are already written, so the bundle object can go. A bundle found later
        // must therefore have been loaded from those bytes.
        DeleteObjectNowSkipPersistence(&bundle);
        return files;
    }

    void ReadyCache()
    {
        // Polls up to 500 times with 0.01 s between, about 5 s in all, before giving up on the
        // cache.
        Cache* cache = GetCachingManager().GetCurrentCache();
        for (int i = 0; i < 500 && !cache->IsReady(); ++i)
            Thread::Sleep(0.01);
        ASSERT_TRUE(cache->IsReady());
    }

    TestSupport::TempFolder m_Library{"orvex-web"};
    // The server's thread may still answer a dropped download while the
    // fixture goes: it stops (first) before the bytes it serves.
    std::vector<uint8_t> m_Web;
    LoopbackHTTP::Server m_Server;
};
} // namespace

// The download goes into the cache as it arrives; the cached file then loads
// as an asset bundle with its assets.
TEST_F(WebFileDownloadTest, AWebFileDownloadedIntoTheCacheLoadsAsAnAssetBundle)
{
    const std::vector<TestFile> files = BundleFiles(42);
    m_Web = BuildWebFile(files);
    ReadyCache();
    const std::string url = m_Server.URL("/bundle");

    // No body (null, -1) makes this a GET. The version 3 and the address together name the cache
    // entry, and the same pair is used below to find it on disk.
    WWW* www = WWW::Create(url.c_str(), nullptr, -1, {}, true, 3, ContentCRC(files));
    ASSERT_TRUE(PumpWebFileUntil([&] { return www->IsDone(); }));
    EXPECT_EQ(www->GetError(), nullptr) << www->GetError();
    // The request creates its loader only once a complete web file header has been parsed, so a
    // non-null stream shows that the bytes were recognised.
    ASSERT_NE(www->GetWebStream(), nullptr) << "the web file was not recognised";
    EXPECT_TRUE(www->IsCached());
    EXPECT_TRUE(www->GetWebStream()->GetStream()->IsDiskKind());
    EXPECT_EQ(www->GetExpectedSize(), m_Web.size());
    // This is the last reference, so the request is gone before the load below, which has to get
    // by with the cached file alone.
    www->Release();

    const std::string entry = GetCachingPath("Shared", false) + "/" + Cache::GetEntryFolderName(url, 3);
    ASSERT_TRUE(FileExists(entry + "/CAB-bundle")) << "nothing was cached in " << entry;
    // Local identifier 1 is the bundle, as BundleFiles numbered it. Dereferencing its instance ID
    // is what brings it in from the cached file.
    AssetBundle* bundle =
        dynamic_pptr_cast<AssetBundle>(DereferenceInstanceID(Manager().GetInstanceIDForPath(entry + "/CAB-bundle", 1)));
    ASSERT_NE(bundle, nullptr) << "the cached file does not load as a bundle";
    // The filter hands back the asset when it has the wanted class and null otherwise, so an entry
    // of another type under "hero" would not be accepted.
    PMTestAsset* hero = dynamic_pptr_cast<PMTestAsset>(bundle->FindAsset(
        "hero", [](Object& asset) -> Object* { return asset.IsDerivedFrom(kPMTestAssetID) ? &asset : nullptr; }));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->m_Value, 42);
    EXPECT_EQ(hero->m_Text.size(), 150000u);
    DeleteObjectNowSkipPersistence(hero);
}

// A web file whose content fails its check is done with the loader's error
// and the address.
TEST_F(WebFileDownloadTest, AWebFileFailingItsCheckReportsTheLoaderErrorAndTheAddress)
{
    const std::vector<TestFile> files = BundleFiles(7);
    m_Web = BuildWebFile(files);
    const std::string url = m_Server.URL("/bundle");
    // Flipping the lowest bit guarantees a value different from the right checksum, whatever that
    // is.
    WWW* www = WWW::Create(url.c_str(), nullptr, -1, {}, false, 0, ContentCRC(files) ^ 1u);
    ASSERT_TRUE(PumpWebFileUntil([&] { return www->IsDone(); }));
    ASSERT_NE(www->GetError(), nullptr);
    // Copied because the pointer leads into a string of the request, which the next GetError call
    // rebuilds.
    const std::string error = www->GetError();
    EXPECT_NE(error.find("CRC Mismatch"), std::string::npos) << error;
    EXPECT_NE(error.find(" URL: " + url), std::string::npos) << error;
    www->Release();
}

// Web streams of web addresses get their bytes through the HTTP provider.
TEST_F(WebFileDownloadTest, WebStreamsOfWebAddressesAreFetchedOverHTTP)
{
    const std::vector<TestFile> files = BundleFiles(9);
    m_Web = BuildWebFile(files);
    std::string error;
    WebStreamLoader* loader = OpenWebStream(m_Server.URL("/bundle"), "", 0, ContentCRC(files), error);
    ASSERT_NE(loader, nullptr) << error;
    // The test does not pump here: opening the stream and this wait must be enough to bring in and
    // decode the whole file.
    loader->WaitForCompletion();
    EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
    EXPECT_TRUE(loader->IsDone());
    loader->Release();

    // No route exists for this address, so opening fails with null and the reason is left in
    // error.
    EXPECT_EQ(OpenWebStream(m_Server.URL("/missing"), "", 0, 0, error), nullptr);
    EXPECT_EQ(error, "404: Not Found");
}

// The wait of a coroutine: the callback runs once, in the first frame after
// the request is done, and holds the request until then; a wait whose object
// is gone only cleans up.
TEST_F(WebFileDownloadTest, DownloadWaitsCallBackOnceWhenDoneAndDropWithTheirObject)
{
    // These bytes are no web file, so no loader is created and IsDone follows the transfer itself.
    m_Web = {'p', 'l', 'a', 'i', 'n'};
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    // An existing manager is borrowed and left in place; one created here is removed again at the
    // end.
    const bool ownManager = calls == nullptr;
    if (ownManager)
    {
        if (!ClassCallbacksRegistered(DelayedCallManager::kClassIDStatic))
        {
            RegisterClassCallbacks(DelayedCallManager::kClassIDStatic, DelayedCallManager::RegisterClass, nullptr,
                                   nullptr, nullptr);
            Object::InitializeAllClasses();
        }
        calls = static_cast<DelayedCallManager*>(
            Object::CreateObjectOfClass(ClassID(DelayedCallManager), 0, kMemManager, kCreateObjectDefault));
        SetDelayedCallManager(calls);
    }
    FrameClock clock;
    calls->SetClock(&clock);

    // One record per wait, passed as its user data. www must be filled in before the wait is
    // scheduled, because the callback reads it.
    struct Record
    {
        int called = 0;
        int cleaned = 0;
        bool doneWhenCalled = false;
        WWW* www = nullptr;
    };
    Record kept;
    Record dropped;
    PMTestAsset& owner = NewAsset(1);
    PMTestAsset* doomed = &NewAsset(2);
    auto callback = [](Object*, void* data)
    {
        Record* record = static_cast<Record*>(data);
        record->called++;
        record->doneWhenCalled = record->www->IsDone();
    };
    auto cleanup = [](void* data) { static_cast<Record*>(data)->cleaned++; };
    kept.www = WWW::Create(m_Server.URL("/bundle").c_str(), nullptr, -1, {});
    dropped.www = WWW::Create(m_Server.URL("/bundle").c_str(), nullptr, -1, {});
    CallDelayedAfterDownload(kept.www, callback, &owner, &kept, cleanup);
    CallDelayedAfterDownload(dropped.www, callback, doomed, &dropped, cleanup);
    // One reference from Create and one held by the wait.
    EXPECT_EQ(kept.www->GetReferenceCount(), 2);
    // Destroyed before the first update, so the second wait must clean up without ever calling
    // back.
    DeleteObjectNowSkipPersistence(doomed);

    for (int frame = 0; frame < 2000 && kept.cleaned == 0; ++frame)
    {
        // The frame moves on before the update, since a wait is not due in the frame that
        // scheduled it.
        clock.frame++;
        PumpWebRequests(1);
        calls->Update(RunAfterUpdate);
        calls->Update(RunAfterUpdate); // the LateUpdate pass: still once per frame
    }
    EXPECT_EQ(kept.called, 1);
    EXPECT_TRUE(kept.doneWhenCalled);
    EXPECT_EQ(kept.cleaned, 1);
    EXPECT_EQ(kept.www->GetReferenceCount(), 1) << "the wait kept its reference";
    EXPECT_EQ(dropped.called, 0) << "called back for a destroyed object";
    EXPECT_EQ(dropped.cleaned, 1);
    EXPECT_EQ(dropped.www->GetReferenceCount(), 1);
    kept.www->Release();
    dropped.www->Release();
    // The clock is a local variable, so the manager must let go of it before the test returns.
    calls->SetClock(nullptr);
    if (ownManager)
    {
        // Unregistered before it is deleted, so that no lookup can return a destroyed manager.
        SetDelayedCallManager(nullptr);
        DeleteObjectNowSkipPersistence(calls);
    }
}
