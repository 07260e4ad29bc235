/*
 * Gives a run repeatable inputs and writes down what came out of it. Seed, preload mode and system
 * language are set through engine calls, while traces, texts and states are written by the game's
 * own script class, reached by name through InvokeGame. The end state combines both sides: the
 * game writes the file first, then a digest of the last picture's pixels is appended and the first
 * lines are read back as a summary. The chosen language is kept in a file-level variable, because
 * the engine asks for it through a plain function.
 */
#include "Classes/ReplayHarness.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "Host/UIKit/SystemServices.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/PreloadManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Random.h"

namespace ReplayHarness
{
namespace
{
// The game's replay class, which the engine reaches by name.
constexpr const char* kGameModule = "Assembly-CSharp.dll";
constexpr const char* kReplayClass = "QZ_ReplayState";

// Stays -1 until SetSystemLanguage finds a name; the service that reads it is installed only after
// that.
int gReplayLanguage = -1;

int ReplayLanguageService()
{
    return gReplayLanguage;
}

bool InvokeGame(const char* method, const std::string* path)
{
    // A game without the class or method gives a null method, which is reported as an ordinary
    // failure.
    ScriptingInvocation invocation(kGameModule, "", kReplayClass, method);
    if (invocation.method == nullptr)
        return false;
    if (path != nullptr)
        invocation.AddString(path->c_str());
    // The two forms judge success differently: without a path it means that no exception was
    // thrown, with a path it is the bool the script method returns.
    if (path == nullptr)
    {
        invocation.Invoke();
        return invocation.exception == nullptr;
    }
    return invocation.InvokeReturnBool();
}
} // namespace

void SeedRandom(uint32_t seed)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(seed));
}

void MakeLoadingRepeatable()
{
    SetPreloadRepeatable(true);
}

uint32_t FreshSeed()
{
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool SetSystemLanguage(const std::string& name)
{
    const int unknown = int(OrvexEngine::SystemLanguage::Unknown);
    // The bound is inclusive, so the name of Unknown itself is accepted too.
    for (int code = 0; code <= unknown; code++)
        if (name == OrvexEngine::GetSystemLanguageName(OrvexEngine::SystemLanguage(code)))
        {
            gReplayLanguage = code;
            // The services are replaced as a whole, so the system's own URL and reachability
            // functions are passed along with the replaced language.
            OrvexEngine::ApplicationPlatformServices services;
            services.openURL = SystemServices::OpenURL;
            services.getSystemLanguage = ReplayLanguageService;
            services.getInternetReachability = SystemServices::GetInternetReachability;
            OrvexEngine::SetApplicationPlatformServices(services);
            return true;
        }
    return false;
}

std::string SystemLanguageName()
{
    // Asks the system directly, so a language set by SetSystemLanguage does not show here.
    return OrvexEngine::GetSystemLanguageName(OrvexEngine::SystemLanguage(SystemServices::GetSystemLanguage()));
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    // The path is empty unless Make succeeded, so a failed sandbox deletes nothing.
    if (!m_Path.empty())
        std::filesystem::remove_all(m_Path, ignored);
}

bool Sandbox::Make(std::string& error)
{
    std::error_code code;
    std::string pattern = (std::filesystem::temp_directory_path(code) / "orvex-replay-XXXXXX").string();
    // The folder error is tested first, so mkdtemp does not run on a pattern without its temporary
    // directory. mkdtemp replaces the X characters in place, which is why it gets the string's own
    // buffer.
    if (code || mkdtemp(pattern.data()) == nullptr)
    {
        error = "cannot make a fresh folder for the run's data (" + pattern + ")";
        return false;
    }
    m_Path = pattern;
    return true;
}

bool StartGameTrace(const std::string& path)
{
    return InvokeGame("TraceTo", &path);
}

void EndGameTrace()
{
    InvokeGame("EndTrace", nullptr);
}

bool WriteShownTexts(const std::string& path)
{
    return InvokeGame("WriteShownTexts", &path);
}

bool WriteGameState(const std::string& path)
{
    return InvokeGame("WriteState", &path);
}

bool DigestPicturePixels(const std::string& picture, std::string& digest, std::string& error)
{
    std::ifstream file(picture, std::ios::binary);
    // A file that cannot be opened yields no bytes and is caught by the empty test below.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Image image;
    ImageBufferTarget target(image);
    if (bytes.empty() || !LoadPNGIntoTexture(target, bytes.data(), bytes.size()) || !image.IsValidImage())
    {
        error = "the last frame's picture \"" + picture + "\" cannot be read";
        return false;
    }
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < image.GetHeight(); y++)
    {
        // Each pixel takes four bytes: for x = 2 the loop reads offsets 9, 10, 11 and then 8.
        const uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); x++)
            for (int channel : {1, 2, 3, 0}) // ARGB in memory, RGBA in the digest
            {
                hash ^= row[x * 4 + channel];
                hash *= 1099511628211ull;
            }
    }
    // Sixteen hex digits and the terminator; zero padding keeps the digest's length fixed.
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    digest = std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + " " + text;
    return true;
}

bool WriteEndState(const std::string& path, const std::string& picture, std::string& summary, std::string& error)
{
    if (!InvokeGame("WriteEndState", &path))
    {
        error = "the end state was not written to \"" + path + "\"";
        return false;
    }
    // An empty picture name means that no frame was drawn and is no error; a named picture that
    // cannot be read fails the call, with the game's part already in the file.
    std::string pixels = "none";
    if (!picture.empty() && !DigestPicturePixels(picture, pixels, error))
        return false;
    {
        // Appending keeps what the game wrote. The block closes the stream, so the lines are on
        // file before they are read back below.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "last frame pixels " << pixels << "\n";
        if (!out)
        {
            error = "the end state was not written to \"" + path + "\"";
            return false;
        }
    }
    // The level, whether it was finished, the score: the end state's first lines.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    summary = "End state (" + path + "):\n";
    // A file with fewer than five lines just gives a shorter summary.
    for (int i = 0; i < 5 && std::getline(in, line); i++)
        summary += "  " + line + "\n";
    summary += "  last frame " + (picture.empty() ? std::string("not drawn") : picture) + ", pixels " + pixels + "\n";
    return true;
}
} // namespace ReplayHarness
