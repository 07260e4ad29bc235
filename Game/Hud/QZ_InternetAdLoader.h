#pragma once

// The cross-promotion loader: at start it downloads a small XML information
// record, then the banner's idle and pushed pictures, and tells the banner
// when both are there. Nothing is cached or retried. The server address is a
// setting, empty by default: then nothing is fetched and no banner shows.
// The player's --promotion-server option sets it; only http and https
// servers are taken.
// The record comes unauthenticated, so a record that does not parse counts
// as none, and pictures over a size cap are refused. Main thread; the
// downloads are polled once per frame, never waited for.

#include <string>

#include "Game/Widgets/QZ_HudElement.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/Texture.h"

namespace ScriptRuntime
{
class XmlTextReader;
}
namespace OrvexEngine
{
class WWW;
}
class QZ_GameWorldManager;
class QZ_ProfileManager;

struct InternetAdInfo
{
    int32_t currentVersion = -1;
    bool showAd = false;
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    float positionX = 0.0f;
    float positionY = 0.0f;
    HudAlignment hudAlignment = HudAlignment::TopLeft;
    ScriptRuntime::Ref<ScriptRuntime::String> adURL;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> textureIdle;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> texturePush;
};

class QZ_InternetAdLoader
{
public:
    QZ_InternetAdLoader();
    ~QZ_InternetAdLoader();

    // The server prefix every later Initialize uses; "" turns the promotion off.
    // A prefix that is not an http or https address is refused with a logged
    // message and leaves the promotion off; false then.
    static bool SetServerPrefix(const std::string& prefix);
    static const std::string& GetServerPrefix();
    // The value after the option in a command line, through SetServerPrefix;
    // without the option the prefix stays as it is. Initialize calls it with
    // the process's command line.
    static constexpr const char* kServerOption = "--promotion-server";
    static void UseServerOption(const ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>>& args);
    // Width or height in pixels over which a downloaded picture is refused.
    static constexpr int32_t kMaxPictureSide = 1024;
    // Bytes past which a download is stopped as it comes: a record takes a few
    // hundred bytes, a picture of the largest side a few MB at most.
    static constexpr int32_t kMaxRecordBytes = 256 * 1024;
    static constexpr int32_t kMaxPictureBytes = 4 * 1024 * 1024;

    void Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_ProfileManager>& profileManager);
    void Update();
    int GetUpdateCount() const { return m_Updates; }

    std::string GetBaseURL() const;
    std::string GetLocalInfoFilePath() const;
    std::string GetLocalIdleTextureFilePath() const;
    std::string GetLocalPushTextureFilePath() const;
    bool IsLoading() const { return isLoadingInfo || isLoadingIdleTexture || isLoadingPushTexture; }
    // Parses the record into adInfo; false for a failed download or an invalid record. Closes the reader.
    bool ReadXML(const ScriptRuntime::Ref<ScriptRuntime::XmlTextReader>& textReader);
    void ReadAdInfoFromInternet();
    void ReadIdleTextureFromInternet();
    void ReadPushTextureFromInternet();
    bool HasTimeouted() const { return hasTimeouted; }
    // The record asks for the banner and both pictures are there.
    bool HasToShowAdd() const { return adInfo.showAd && adInfo.textureIdle && adInfo.texturePush; }
    bool IsUpdateNeeded() const { return isUpdateNeeded; }
    void NotifyUpdateDone() { isUpdateNeeded = false; }

    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    InternetAdInfo adInfo;
    bool hasInfo = false;
    bool isUpdateNeeded = false;
    std::string infoURL;
    ScriptRuntime::Ref<OrvexEngine::WWW> infoLoader;
    bool isLoadingInfo = false;
    std::string textureIdleURL;
    ScriptRuntime::Ref<OrvexEngine::WWW> idleTextureLoader;
    bool isLoadingIdleTexture = false;
    std::string texturePushURL;
    ScriptRuntime::Ref<OrvexEngine::WWW> pushTextureLoader;
    bool isLoadingPushTexture = false;
    float elapsedTimeSinceInitialize = 0.0f;
    float maxTimeout = 15.0f;
    bool hasTimeouted = false;
    std::string infoFilename;
    std::string idleTextureFilename;
    std::string pushTextureFilename;

private:
    // The picture of a finished download, or none when it is over the cap.
    ScriptRuntime::Ref<OrvexEngine::Texture2D> AcceptedPicture(OrvexEngine::WWW& download, const char* which);
    // Past its limit a running download is disposed with a warning; true then.
    bool StopIfPastLimit(ScriptRuntime::Ref<OrvexEngine::WWW>& download, bool& loading, int32_t limit, const char* what,
                         const std::string& url);
    int m_Updates = 0;
};
