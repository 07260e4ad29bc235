/*
 * Answers questions about network reachability and system language, and opens web addresses. Each
 * service calls a replaceable function held in an atomic pointer, or a default from this code when
 * the pointer is null: interface flags, locale variables or xdg-open. Reachability flags and
 * locale names are then translated by functions that touch no system state. Opening checks first
 * instead: IsWebAddress must accept the address before an opener sees it. The language is cached,
 * while reachability is read anew on each call.
 */
#include "Host/UIKit/SystemServices.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace SystemServices
{
namespace
{
std::atomic<ReachabilityFlagsSource> gReachabilitySource{nullptr};
std::atomic<LanguageSource> gLanguageSource{nullptr};
std::atomic<UrlOpener> gUrlOpener{nullptr};
// -1 while not yet read.
std::atomic<int> gCachedLanguage{-1};

struct LanguagePrefix
{
    // Two letters and the terminating zero.
    char prefix[3];
    int language;
};

// Searched in order; first match wins. Old and new codes of a language both
// map.
const LanguagePrefix kLanguagePrefixes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

// Plain ASCII arithmetic, so the result does not depend on the C locale as tolower's would.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
} // namespace

void SetReachabilityFlagsSource(ReachabilityFlagsSource source)
{
    gReachabilitySource.store(source);
}

// A language already cached outlives a change of source; call ResetSystemLanguageCache for the new
// one to be asked.
void SetLanguageSource(LanguageSource source)
{
    gLanguageSource.store(source);
}

void SetUrlOpener(UrlOpener opener)
{
    gUrlOpener.store(opener);
}

int ReachabilityFromFlags(bool flagsRead, uint32_t flags)
{
    if (!flagsRead || (flags & kReachable) == 0)
        return kNotReachable;
    const bool carrier = (flags & kIsCarrierNetwork) != 0;
    // A connection that must first be set up counts as unreachable, except on a carrier network,
    // where it still counts as reachable.
    if ((flags & kConnectionRequired) != 0 && !carrier)
        return kNotReachable;
    return carrier ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
}

int GetInternetReachability()
{
    ReachabilityFlagsSource source = gReachabilitySource.load();
    if (source == nullptr)
        source = &ReadInterfaceReachabilityFlags;
    uint32_t flags = 0;
    const bool read = source(flags);
    return ReachabilityFromFlags(read, flags);
}

// Only the first two letters count: "pt_BR.UTF-8" and "PT" both give 28. Shorter names and
// unlisted codes give kSystemLanguageUnknown.
int SystemLanguageFromLocale(const std::string& locale)
{
    if (locale.size() < 2)
        return kSystemLanguageUnknown;
    const char first = LowerAscii(locale[0]);
    const char second = LowerAscii(locale[1]);
    for (const LanguagePrefix& entry : kLanguagePrefixes)
        if (entry.prefix[0] == first && entry.prefix[1] == second)
            return entry.language;
    return kSystemLanguageUnknown;
}

int GetSystemLanguage()
{
    int cached = gCachedLanguage.load();
    if (cached >= 0)
        return cached;
    LanguageSource source = gLanguageSource.load();
    if (source == nullptr)
        source = &ReadLocaleEnvironment;
    // Two threads that both find the cache empty may both call the source; each stores its own
    // answer, and the last one stays.
    cached = SystemLanguageFromLocale(source());
    gCachedLanguage.store(cached);
    return cached;
}

void ResetSystemLanguageCache()
{
    gCachedLanguage.store(-1);
}

bool IsWebAddress(const std::string& url)
{
    std::string scheme;
    for (char c : url)
    {
        if (c == ':')
            break;
        scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // Equal sizes mean no colon was found, so the text has no scheme at all.
    if (scheme.size() == url.size() || (scheme != "http" && scheme != "https"))
        return false;
    if (url.compare(scheme.size(), 3, "://") != 0 || url.size() == scheme.size() + 3)
        return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and pass
    // for a control character.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool OpenURL(const std::string& url, std::string& failureReason)
{
    if (url.empty())
    {
        failureReason = "the address is empty";
        return false;
    }
    // Only web addresses leave the process: a file:, javascript: or
    // application address handed to the system's opener would run or open
    // whatever a game's data names.
    if (!IsWebAddress(url))
    {
        failureReason = "only http and https addresses are opened";
        return false;
    }
    UrlOpener opener = gUrlOpener.load();
    if (opener == nullptr)
        opener = &OpenURLWithXdgOpen;
    return opener(url, failureReason);
}

// False means the interface list could not be read; true with flags at 0 means it was read and no
// interface qualified. Both end as kNotReachable.
bool ReadInterfaceReachabilityFlags(uint32_t& flags)
{
    flags = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        const unsigned interfaceFlags = entry->ifa_flags;
        // One interface that is up, running and not loopback is enough. Its kind is not looked at,
        // so no carrier flag is set here.
        if ((interfaceFlags & IFF_UP) != 0 && (interfaceFlags & IFF_RUNNING) != 0 &&
            (interfaceFlags & IFF_LOOPBACK) == 0)
        {
            flags = kReachable;
            break;
        }
    }
    freeifaddrs(list);
    return true;
}

std::string ReadLocaleEnvironment()
{
    // The first variable that is set and not empty decides. LC_ALL=C therefore ends the search
    // with no language even when LANG names one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0')
            continue;
        const std::string text(value);
        if (text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0)
            return std::string();
        return text;
    }
    return std::string();
}

// True says that xdg-open was started, not that a page was shown; its exit status is not reported.
bool OpenURLWithXdgOpen(const std::string& url, std::string& failureReason)
{
    // argv takes pointers to writable characters, hence the copies. The literal's range already
    // includes its terminating zero, while the address needs one added. No shell parses the
    // address; it arrives as a single argument.
    std::vector<char> program(std::begin("xdg-open"), std::end("xdg-open"));
    std::vector<char> address(url.begin(), url.end());
    address.push_back('\0');
    char* const argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error code itself, so strerror gets that value and not errno.
    if (error != 0)
    {
        failureReason = std::string("xdg-open could not be started: ") + std::strerror(error);
        return false;
    }
    // The handler may keep running (a text browser waits for its user): reap
    // it off the calling thread so the frame never blocks on it.
    std::thread(
        [pid]
        {
            int status = 0;
            // A signal can interrupt waitpid before the child ends; without the retry the finished
            // child would stay a zombie.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return true;
}
} // namespace SystemServices
