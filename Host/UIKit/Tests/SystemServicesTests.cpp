/*
 * Checks reachability, the system language and the opening of web addresses, mostly with fake
 * sources in place of the device. The fakes are plain functions that read and write globals, so a
 * test sets the globals, installs the fake and then calls the service. Installed sources and the
 * cached language outlive a test, and the fixture undoes them after each one. The Linux defaults
 * are tested directly, against the machine's network interfaces and a temporarily changed
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Host/UIKit/SystemServices.h"

namespace
{
using namespace SystemServices;

// The sources are plain function pointers, which can't carry captured state, so the fakes keep
// theirs in globals.
uint32_t gFakeFlags = 0;
bool gFakeFlagsReadable = true;
bool FakeFlags(uint32_t& flags)
{
    // The flags are filled in even when the read is reported as failed, so a caller that ignores
    // the result would be caught.
    flags = gFakeFlags;
    return gFakeFlagsReadable;
}

int gOpenCalls = 0;
std::string gOpened;
bool RecordingOpener(const std::string& url, std::string&)
{
    // Nothing is opened; the call is counted and the address kept for comparison.
    gOpenCalls++;
    gOpened = url;
    return true;
}

const char* gLocale = "";
int gLocaleReads = 0;
std::string FakeLocale()
{
    gLocaleReads++;
    return gLocale;
}

class SystemServicesTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so a fake or a cached language can't leak into the next
    // test.
    void TearDown() override
    {
        SetReachabilityFlagsSource(nullptr);
        SetLanguageSource(nullptr);
        SetUrlOpener(nullptr);
        ResetSystemLanguageCache();
    }
};

// Restores one environment variable when the test ends.
struct ScopedEnv
{
    // A null value removes the variable for the duration of the test.
    ScopedEnv(const char* name, const char* value)
        : name(name)
    {
        if (const char* old = std::getenv(name))
        {
            had = true;
            // The text is copied because the pointer from getenv may no longer hold the old value
            // once the variable is changed.
            saved = old;
        }
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was not set before is removed again, since setting it to an empty text
        // would not be the same state.
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    bool had = false;
    std::string saved;
};
} // namespace

TEST_F(SystemServicesTest, ReachabilityFollowsTheFlagsOfTheInjectedSource)
{
    struct Case
    {
        bool readable;
        uint32_t flags;
        int expected;
    };
    // A needed connection rules out the network unless the carrier bit is set too, in which case
    // the answer is 1. The carrier bit without the reachable bit still gives 0. A bit outside the
    // three named ones changes nothing.
    const Case cases[] = {
        {false, kReachable, kNotReachable},
        {true, 0, kNotReachable},
        {true, kIsCarrierNetwork, kNotReachable}, // carrier bit alone is not reachable
        {true, kReachable | kConnectionRequired, kNotReachable},
        {true, kReachable | kConnectionRequired | kIsCarrierNetwork, kReachableViaCarrierDataNetwork},
        {true, kReachable | kIsCarrierNetwork, kReachableViaCarrierDataNetwork},
        {true, kReachable, kReachableViaLocalAreaNetwork},
        {true, kReachable | 0x10000u, kReachableViaLocalAreaNetwork},
    };
    SetReachabilityFlagsSource(&FakeFlags);
    for (const Case& c : cases)
    {
        gFakeFlagsReadable = c.readable;
        gFakeFlags = c.flags;
        EXPECT_EQ(c.expected, GetInternetReachability())
            << "flags " << std::hex << c.flags << " readable " << c.readable;
    }
}

TEST_F(SystemServicesTest, InterfaceDefaultAnswersWithFlagsItCanRead)
{
    // The machine's interfaces decide; whatever they are, the answer is one of
    // the two a wired or loopback-only host can give.
    uint32_t flags = 0xFFFFFFFFu;
    // The flags start with all bits set, so the function has to assign the whole value and not
    // just add bits to it.
    ASSERT_TRUE(ReadInterfaceReachabilityFlags(flags));
    EXPECT_TRUE(flags == 0 || flags == kReachable) << std::hex << flags;
    // No fake is installed here, so this asks the Linux default again and must agree with the
    // flags just read.
    const int reachability = GetInternetReachability();
    EXPECT_EQ(flags == kReachable ? kReachableViaLocalAreaNetwork : kNotReachable, reachability);
}

TEST_F(SystemServicesTest, LanguageComesFromTheFirstTwoLettersOfTheLocale)
{
    struct Case
    {
        const char* locale;
        int language;
    };
    // Only the language letters count: "zh_TW" gives 6 whatever its region. Different codes may
    // share a value, as "iw" and "he" do with 17 and "hr" and "sr" with 31. 0 is a real language
    // here, so unknown has to be 40; a single letter is too short to match and gives 40 too.
    const Case cases[] = {
        {"de_DE.UTF-8", 15}, {"EN-us", 10}, {"iw_IL", 17}, {"he", 17},   {"nb_NO", 26},
        {"hr_HR", 31},       {"sr_RS", 31}, {"in_ID", 20}, {"vi", 39},   {"xx_YY", 40},
        {"e", 40},           {"", 40},      {"pt_BR", 28}, {"zh_TW", 6}, {"af", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.language, SystemLanguageFromLocale(c.locale)) << c.locale;
}

TEST_F(SystemServicesTest, LanguageIsReadOnceAndKept)
{
    gLocale = "fr_FR";
    // The counter is a global that other reads may have raised, so it starts from 0 here.
    gLocaleReads = 0;
    SetLanguageSource(&FakeLocale);
    EXPECT_EQ(14, GetSystemLanguage());
    gLocale = "ja_JP";
    EXPECT_EQ(14, GetSystemLanguage()) << "the device language is read once";
    EXPECT_EQ(1, gLocaleReads);
    // The changed locale takes effect after the cache is dropped, and the source is then asked
    // again.
    ResetSystemLanguageCache();
    EXPECT_EQ(22, GetSystemLanguage());
}

TEST_F(SystemServicesTest, LocaleEnvironmentIsReadInPrecedenceOrder)
{
    struct Case
    {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // "POSIX" in LC_ALL ends the search: the result is unknown and LANG's "fr_FR" is not used
    // instead. "C" counts as unknown with a character set behind it as well.
    const Case cases[] = {
        {"sv_SE", "de_DE", "fr_FR", "sv_SE"}, {nullptr, "de_DE", "fr_FR", "de_DE"}, {"", "", "fr_FR", "fr_FR"},
        {nullptr, nullptr, "C.UTF-8", ""},    {"POSIX", nullptr, "fr_FR", ""},      {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        // The three guards last for one round of the loop, so the variables are back to their old
        // values before the next case.
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", c.messages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(c.expected, ReadLocaleEnvironment());
    }
}

TEST_F(SystemServicesTest, OpenURLHandsTheAddressOverUnchangedAndRefusesAnEmptyOne)
{
    SetUrlOpener(&RecordingOpener);
    gOpenCalls = 0;
    std::string reason;
    // Quotes and shell characters are part of the address, not commands.
    const std::string address = "https://example.org/a b?q=';rm -rf /'&x=$(id)";
    // The address must arrive character for character, with no quoting or escaping added on the
    // way.
    EXPECT_TRUE(OpenURL(address, reason));
    EXPECT_EQ(address, gOpened);
    EXPECT_FALSE(OpenURL("", reason));
    // The count is still 1 from the first address, so the refusal happened before the opener was
    // called.
    EXPECT_EQ(1, gOpenCalls) << "an empty address never reaches the system";
    EXPECT_FALSE(reason.empty());
}

TEST_F(SystemServicesTest, OnlyWebAddressesReachTheOpener)
{
    SetUrlOpener(&RecordingOpener);
    const struct
    {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://example.org", true},
        {"HTTPS://example.org/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.org", false},
        {"--help", false},
        {"https:", false},
        {"https://", false},
        {"ftp://example.org", false},
        {"https://example.org/\nx", false},
        {"example.org", false},
    };
    for (const auto& c : cases)
    {
        gOpenCalls = 0;
        std::string reason;
        EXPECT_EQ(OpenURL(c.url, reason), c.opened) << c.url;
        EXPECT_EQ(gOpenCalls, c.opened ? 1 : 0) << c.url;
        // A reason is given exactly when the address is refused; on success the text stays empty.
        EXPECT_EQ(reason.empty(), c.opened) << c.url;
    }
}

TEST_F(SystemServicesTest, MissingXdgOpenIsReportedWithItsReason)
{
    // With this search path the program can't be found, so the test fails to start it even on
    // machines that have it, and no browser opens. The old path comes back when the guard goes out
    // of scope.
    ScopedEnv path("PATH", "/nonexistent-orvex-path");
    std::string reason;
    EXPECT_FALSE(OpenURLWithXdgOpen("https://example.org/", reason));
    EXPECT_NE(std::string::npos, reason.find("xdg-open")) << reason;
}
