#pragma once

// Device services the engine asks of the platform: open an address with the
// system's handler, the user's language, and whether the network can be
// reached. Each service goes through a replaceable source so tests and
// headless runs decide what the "device" answers; the defaults ask Linux.

#include <cstdint>
#include <string>

namespace SystemServices
{
// Reachability flags in the platform's layout (bit 1 reachable, bit 2 a
// connection must be set up first, bit 18 over the carrier's data network).
enum ReachabilityFlags : uint32_t
{
    kReachable = 1u << 1,
    kConnectionRequired = 1u << 2,
    kIsCarrierNetwork = 1u << 18,
};

// Values of the script enumeration NetworkReachability.
enum NetworkReachability : int
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};

// The SystemLanguage value for "no language known".
inline constexpr int kSystemLanguageUnknown = 40;

// Reads the flags for the address 0.0.0.0; false when they cannot be read.
using ReachabilityFlagsSource = bool (*)(uint32_t& flags);
// The user's preferred language as a locale text ("de_DE.UTF-8", "pt-BR");
// empty when unknown.
using LanguageSource = std::string (*)();
// Hands the address to the system. False with the reason when it could not.
using UrlOpener = bool (*)(const std::string& url, std::string& failureReason);

// Null restores the Linux default.
void SetReachabilityFlagsSource(ReachabilityFlagsSource source);
void SetLanguageSource(LanguageSource source);
void SetUrlOpener(UrlOpener opener);

// 0 when the flags are unreadable or say unreachable, or a connection is
// needed off the carrier network; 1 over the carrier network; else 2.
int ReachabilityFromFlags(bool flagsRead, uint32_t flags);
int GetInternetReachability();

// The SystemLanguage value of a locale text, by its first two letters
// (ASCII case ignored); kSystemLanguageUnknown when none matches.
int SystemLanguageFromLocale(const std::string& locale);
// Read once and kept for the process, as the device's answer does not change
// while the application runs; ResetSystemLanguageCache forgets it (tests).
int GetSystemLanguage();
void ResetSystemLanguageCache();

// An http or https address with a host part and no control characters
// (scheme in any case).
bool IsWebAddress(const std::string& url);
// Anything but a web address is refused; a web address goes to the opener as it is.
bool OpenURL(const std::string& url, std::string& failureReason);

// The Linux defaults, reachable for tests of their own.
// A non-loopback interface that is up and running makes the network reachable
// over a local network; no such interface leaves the flags at 0.
bool ReadInterfaceReachabilityFlags(uint32_t& flags);
// LC_ALL, then LC_MESSAGES, then LANG; "C" and "POSIX" count as unknown.
std::string ReadLocaleEnvironment();
// Runs "xdg-open <url>" (argument vector, no shell) and waits for it.
bool OpenURLWithXdgOpen(const std::string& url, std::string& failureReason);
} // namespace SystemServices
