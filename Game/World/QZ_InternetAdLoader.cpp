/*
 * Fetches a promotion record and its two pictures from a configurable server, without blocking the
 * game. Initialize resets the state and starts the record's download; Update, called once a frame,
 * polls it, and a valid record starts both picture downloads. The loading flags drive this: a
 * loader is touched only while its flag is set, and clearing the flag ends that stage. Results
 * gather in adInfo, and isUpdateNeeded tells the owner that the pictures are ready to be taken
 * over. The server prefix is shared by all loaders, and without one nothing is fetched.
 */
#include "Game/World/QZ_InternetAdLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/World/PromotionTexts.h"
#include "Host/ScriptRuntime/Environment.h"
#include "Host/ScriptRuntime/XmlTextReader.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/WWW.h"

using ScriptRuntime::Ref;

namespace InternetAdLoaderDetail
{
// One prefix for the whole process, built on first use. It outlives any loader, so a value set
// before Initialize is still there when Initialize reads it.
std::string& ServerPrefix()
{
    static std::string prefix;
    return prefix;
}

void Log(const std::string& line)
{
    GameTrace::Record("adLoader ", line);
    OrvexEngine::Debug::Log(Game::Text(line));
}

// Both a null and an empty error text count as success.
bool Failed(OrvexEngine::WWW& download)
{
    Ref<ScriptRuntime::String> error = download.get_error();
    return error && !Game::Utf8(error).empty();
}

// Text of blanks alone gives an empty string; the early return is needed because the subtraction
// below relies on a first non-blank character being found.
std::string Trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Strict parses: a value that is not wholly a number or a Boolean word
// makes the record invalid.
bool ParseInt(const std::string& text, int32_t& out)
{
    const std::string s = Trimmed(text);
    // from_chars does not accept a leading plus sign, so it is stepped over. " +12 " gives 12,
    // while "12px" fails because parsing stops before the end, and a value beyond 32 bits fails
    // through ec. After a failure out may already be changed, as with "12px", so callers must not
    // use it.
    const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool ParseFloat(const std::string& text, float& out)
{
    const std::string s = Trimmed(text);
    const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan"; the finite test keeps them out of the banner's
    // position.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

bool ParseBool(const std::string& text, bool& out)
{
    std::string s = Trimmed(text);
    // Upper and lower case are treated alike, so "TRUE" passes while "1" does not. The cast to
    // unsigned char matters because tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (s != "true" && s != "false")
        return false;
    out = s == "true";
    return true;
}

// Unlike the parsers above, an unknown word does not make the record invalid but falls back to
// TopLeft. The match is exact: neither case nor surrounding blanks are adjusted.
HudAlignment AlignmentOf(const std::string& word)
{
    static const std::map<std::string, HudAlignment> table = []
    {
        std::map<std::string, HudAlignment> t;
        // The order must match kAdAlignmentWords, since words and members are paired by index.
        const HudAlignment members[5] = {HudAlignment::Center, HudAlignment::BottomLeft, HudAlignment::BottomRight,
                                         HudAlignment::TopLeft, HudAlignment::TopRight};
        for (int i = 0; i < 5; i++)
            t[PromotionTexts::kAdAlignmentWords[i]] = members[i];
        return t;
    }();
    const auto found = table.find(word);
    return found == table.end() ? HudAlignment::TopLeft : found->second;
}

// The first eight values double as indexes into kAdElements, and FieldOf casts the index back: a
// match at index 4 is PositionX. Reordering one without the other would file values under the
// wrong field.
enum class Field
{
    Version,
    Show,
    Width,
    Height,
    PositionX,
    PositionY,
    Alignment,
    Address,
    None,
};

Field FieldOf(const std::string& name)
{
    for (int i = 0; i < 8; i++)
        if (name == PromotionTexts::kAdElements[i])
            return Field(i);
    return Field::None;
}
} // namespace InternetAdLoaderDetail
using namespace InternetAdLoaderDetail;

namespace PromotionLinks
{
// Accepts only http and https, in any letter case, with at least one character after the "://".
// For "http" the colon is at 4, so the text must be 8 characters or longer. Control characters
// anywhere in the text refuse it.
bool IsWebAddress(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon + 3 >= url.size())
        return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "http" && scheme != "https")
        return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}
} // namespace PromotionLinks

QZ_InternetAdLoader::QZ_InternetAdLoader()
    : infoFilename(PromotionTexts::kAdInfoFile),
      idleTextureFilename(PromotionTexts::kAdIdlePicture),
      pushTextureFilename(PromotionTexts::kAdPushPicture)
{
}

QZ_InternetAdLoader::~QZ_InternetAdLoader() = default;

// A refused address also clears the prefix, so after a failure promotion is off and no earlier
// server stays in use. An empty prefix is accepted and switches promotion off.
bool QZ_InternetAdLoader::SetServerPrefix(const std::string& prefix)
{
    if (!prefix.empty() && !PromotionLinks::IsWebAddress(prefix))
    {
        ServerPrefix().clear();
        const std::string message =
            "the promotion server \"" + prefix + "\" is refused: only http:// and https:// addresses are fetched";
        GameTrace::Record("adLoader ", message);
        OrvexEngine::Debug::LogWarning(Game::Text(message));
        return false;
    }
    ServerPrefix() = prefix;
    return true;
}

void QZ_InternetAdLoader::UseServerOption(const ScriptRuntime::ArrayRef<Ref<ScriptRuntime::String>>& args)
{
    const size_t count = args ? args.Length() : 0;
    // Stops one short of the end because the option needs a value after it; as the last word it is
    // ignored. The first occurrence wins, and without the option the prefix stays as it was.
    for (size_t i = 0; i + 1 < count; i++)
        if (args[i] && Game::Utf8(args[i]) == kServerOption)
        {
            SetServerPrefix(args[i + 1] ? Game::Utf8(args[i + 1]) : std::string());
            return;
        }
}

const std::string& QZ_InternetAdLoader::GetServerPrefix()
{
    return ServerPrefix();
}

// The parts are joined as they stand, with no separator added, and Initialize appends the file
// names in the same way.
std::string QZ_InternetAdLoader::GetBaseURL() const
{
    const OrvexEngine::RuntimePlatform platform = OrvexEngine::Application::get_platform();
    const char* part = platform == OrvexEngine::RuntimePlatform(8)    ? PromotionTexts::kAdPlatformIPhone
                       : platform == OrvexEngine::RuntimePlatform(11) ? PromotionTexts::kAdPlatformAndroid
                                                                      : PromotionTexts::kAdPlatformOther;
    return ServerPrefix() + part;
}

std::string QZ_InternetAdLoader::GetLocalInfoFilePath() const
{
    return Game::Utf8(OrvexEngine::Application::get_persistentDataPath()) + "/" + infoFilename;
}

std::string QZ_InternetAdLoader::GetLocalIdleTextureFilePath() const
{
    return Game::Utf8(OrvexEngine::Application::get_persistentDataPath()) + "/" + idleTextureFilename;
}

std::string QZ_InternetAdLoader::GetLocalPushTextureFilePath() const
{
    return Game::Utf8(OrvexEngine::Application::get_persistentDataPath()) + "/" + pushTextureFilename;
}

// May be called again to start over. Clearing the loading flags is enough to make Update ignore
// loaders left from an earlier run.
void QZ_InternetAdLoader::Initialize(const Ref<QZ_GameWorldManager>& gwm, const Ref<QZ_ProfileManager>& pm)
{
    GameTrace::Record("adLoader.Initialize");
    profileManager = pm;
    gameWorldManager = gwm;
    adInfo = InternetAdInfo();
    hasInfo = isUpdateNeeded = false;
    isLoadingIdleTexture = isLoadingPushTexture = hasTimeouted = false;
    elapsedTimeSinceInitialize = 0.0f;
    maxTimeout = 15.0f;
    isLoadingInfo = false;
    // Must come before the prefix is tested and the addresses are built, since it may change the
    // prefix.
    UseServerOption(ScriptRuntime::Environment::GetCommandLineArgs());
    if (ServerPrefix().empty())
    {
        // Logged only: a run without promotion is the usual case.
        OrvexEngine::Debug::Log(Game::Text("no promotion"));
        return;
    }
    infoURL = GetBaseURL() + infoFilename;
    textureIdleURL = GetBaseURL() + idleTextureFilename;
    texturePushURL = GetBaseURL() + pushTextureFilename;
    infoLoader = OrvexEngine::WWW::New(Game::Text(infoURL));
    isLoadingInfo = true;
}

// Fills adInfo while it reads, so a false result can leave it half set and the caller has to reset
// it. Only the version is required; other absent elements keep their defaults. The reader is
// closed on each way out.
bool QZ_InternetAdLoader::ReadXML(const Ref<ScriptRuntime::XmlTextReader>& textReader)
{
    if (infoLoader && Failed(*infoLoader))
    {
        textReader->Close();
        return false;
    }
    bool complete = false;
    bool valid = true;
    bool hasVersion = false;
    try
    {
        while (valid && !complete)
        {
            if (!textReader->Read())
            {
                complete = true;
                break;
            }
            if (textReader->get_NodeType() != ScriptRuntime::XmlNodeType::Element)
                continue;
            const Field field = FieldOf(textReader->NameUtf8());
            if (field == Field::None)
                continue;
            // A known element must be followed directly by its text, so an empty one makes the
            // whole record invalid. Unknown elements were already skipped above.
            if (!textReader->Read() || textReader->get_NodeType() != ScriptRuntime::XmlNodeType::Text)
            {
                valid = false;
                break;
            }
            const std::string value = textReader->ValueUtf8();
            switch (field)
            {
            case Field::Version:
                valid = ParseInt(value, adInfo.currentVersion);
                hasVersion = valid;
                break;
            case Field::Show:
                valid = ParseBool(value, adInfo.showAd);
                // A record that switches the ad off ends the reading here, so later elements are
                // not looked at. The version must therefore come before this element, or
                // hasVersion is still false and the record is rejected.
                complete = valid && !adInfo.showAd;
                break;
            case Field::Width:
                valid = ParseInt(value, adInfo.sizeX);
                break;
            case Field::Height:
                valid = ParseInt(value, adInfo.sizeY);
                break;
            case Field::PositionX:
                valid = ParseFloat(value, adInfo.positionX);
                break;
            case Field::PositionY:
                valid = ParseFloat(value, adInfo.positionY);
                break;
            case Field::Alignment:
                adInfo.hudAlignment = AlignmentOf(value);
                break;
            case Field::Address:
                adInfo.adURL = Game::Text(value);
                break;
            case Field::None:
                break;
            }
        }
    }
    catch (const ScriptRuntime::ScriptException&)
    {
        // Not well-formed: no record.
        valid = false;
    }
    textReader->Close();
    return valid && complete && hasVersion;
}

void QZ_InternetAdLoader::ReadAdInfoFromInternet()
{
    Ref<ScriptRuntime::XmlTextReader> reader = ScriptRuntime::XmlTextReader::FromText(infoLoader->get_text());
    if (!ReadXML(reader))
    {
        // Whatever a broken record set is dropped.
        adInfo = InternetAdInfo();
        Log("the promotion record is not valid");
        return;
    }
    // Both downloads start in the same call, so whichever picture arrives first finds the other
    // flag still set and does not announce an update too early.
    idleTextureLoader = OrvexEngine::WWW::New(Game::Text(textureIdleURL));
    isLoadingIdleTexture = true;
    pushTextureLoader = OrvexEngine::WWW::New(Game::Text(texturePushURL));
    isLoadingPushTexture = true;
    Log("promotion: " + (adInfo.adURL ? Game::Utf8(adInfo.adURL) : std::string()));
}

// Returns null for a missing or oversized picture, and the callers store that null in the record.
// A side of exactly kMaxPictureSide still passes.
Ref<OrvexEngine::Texture2D> QZ_InternetAdLoader::AcceptedPicture(OrvexEngine::WWW& download, const char* which)
{
    Ref<OrvexEngine::Texture2D> picture = download.get_texture();
    if (!picture || picture->get_width() > kMaxPictureSide || picture->get_height() > kMaxPictureSide)
    {
        Log(std::string("the ") + which + " picture is refused");
        return nullptr;
    }
    // Made here, held only by the record: the unused-asset sweep of the next
    // level change would free it and the banner would show blank.
    picture->set_hideFlags(OrvexEngine::HideFlags::DontSave);
    Log(std::string("the ") + which + " picture arrived");
    return picture;
}

void QZ_InternetAdLoader::ReadIdleTextureFromInternet()
{
    adInfo.textureIdle = AcceptedPicture(*idleTextureLoader, "idle");
}

void QZ_InternetAdLoader::ReadPushTextureFromInternet()
{
    adInfo.texturePush = AcceptedPicture(*pushTextureLoader, "pushed");
}

// Takes the loader and its flag by reference and clears both together, so the polling later in the
// same Update does not reach the disposed download. The flag is tested first because the loader
// may be null when nothing is loading. Exactly limit bytes are still allowed.
bool QZ_InternetAdLoader::StopIfPastLimit(Ref<OrvexEngine::WWW>& download, bool& loading, int32_t limit,
                                          const char* what, const std::string& url)
{
    if (!loading || download->get_bytesDownloaded() <= limit)
        return false;
    const std::string line = std::string("The promotion's ") + what + " (" + url + ") passed its limit of " +
                             std::to_string(limit) + " bytes: its download is stopped.";
    GameTrace::Record("adLoader ", line);
    OrvexEngine::Debug::LogWarning(Game::Text(line));
    download->Dispose();
    download = nullptr;
    loading = false;
    return true;
}

void QZ_InternetAdLoader::Update()
{
    m_Updates++;
    // Checked before anything is read: a reply that never ends stops here.
    if (StopIfPastLimit(infoLoader, isLoadingInfo, kMaxRecordBytes, "record", infoURL))
        adInfo = InternetAdInfo();
    if (StopIfPastLimit(idleTextureLoader, isLoadingIdleTexture, kMaxPictureBytes, "idle picture", textureIdleURL))
    {
        adInfo.textureIdle = nullptr;
        // A stopped picture counts as settled: the update is announced unless the other one is
        // still on its way.
        isUpdateNeeded = !isLoadingPushTexture;
    }
    if (StopIfPastLimit(pushTextureLoader, isLoadingPushTexture, kMaxPictureBytes, "pushed picture", texturePushURL))
    {
        adInfo.texturePush = nullptr;
        isUpdateNeeded = !isLoadingIdleTexture;
    }
    if (isLoadingInfo && infoLoader->get_isDone())
    {
        // Cleared before reading so that the reply is handled once and not again on each following
        // frame.
        isLoadingInfo = false;
        if (Failed(*infoLoader))
            Log(Game::Utf8(infoLoader->get_error()));
        else
            ReadAdInfoFromInternet();
    }
    if (isLoadingIdleTexture && idleTextureLoader->get_isDone())
    {
        isLoadingIdleTexture = false;
        if (Failed(*idleTextureLoader))
            Log(Game::Utf8(idleTextureLoader->get_error()));
        else
        {
            ReadIdleTextureFromInternet();
            // If the idle picture arrives first, this stays false; the pushed picture then finds
            // the idle flag cleared and sets it to true.
            isUpdateNeeded = !isLoadingPushTexture;
        }
    }
    if (isLoadingPushTexture && pushTextureLoader->get_isDone())
    {
        isLoadingPushTexture = false;
        if (Failed(*pushTextureLoader))
            Log(Game::Utf8(pushTextureLoader->get_error()));
        else
        {
            ReadPushTextureFromInternet();
            isUpdateNeeded = !isLoadingIdleTexture;
        }
    }
    // Frames of a second or more (a stall, a level load) do not count.
    if (IsLoading() && maxTimeout > 0.0f)
    {
        const float dt = OrvexEngine::Time::get_deltaTime();
        if (dt < 1.0f)
        {
            elapsedTimeSinceInitialize += dt;
            // Reaching the limit only raises hasTimeouted and pins the clock: at 14.99 seconds, a
            // frame of 0.02 gives 15.01, stored as 15. The downloads go on, and a picture that
            // arrives later is still read.
            if (elapsedTimeSinceInitialize >= maxTimeout)
            {
                hasTimeouted = true;
                elapsedTimeSinceInitialize = maxTimeout;
            }
        }
    }
}
