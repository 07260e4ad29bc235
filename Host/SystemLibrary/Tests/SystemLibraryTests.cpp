#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "Host/SystemLibrary/SystemLibrary.h"

namespace
{
// libm, libanl and libutil come with the C library on every glibc system;
// nothing in this test executable loads the last two, so whether they are
// still loaded tells whether the opener closed them.
bool Loaded(const char* file)
{
    void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

using Cosine = double (*)(double);
} // namespace

TEST(SystemLibraryTests, OpensTheFirstFileThatLoadsAndItsFunctionsWork)
{
    struct Case
    {
        std::initializer_list<const char*> files;
    };
    const Case cases[] = {
        {{"libm.so.6"}},
        {{"liborvex-absent.so.1", "libm.so.6"}},
    };
    for (const Case& c : cases)
    {
        SystemLibrary library(c.files);
        Cosine cosine = nullptr;
        ASSERT_TRUE(library.Find("cos", cosine)) << library.Error();
        EXPECT_TRUE(library.IsOpen());
        EXPECT_EQ(1.0, cosine(0.0)) << "the entry found is not libm's cos";
        EXPECT_EQ("", library.Error());
    }
}

TEST(SystemLibraryTests, AMissingLibraryOrFunctionFailsNamingItAndClosesTheLibrary)
{
    struct Case
    {
        std::initializer_list<const char*> files;
        std::vector<const char*> functions; // looked up in turn, the last one missing
        std::string error;                  // what the message starts with
        const char* closed;                 // a library that must not stay loaded, or null
    };
    const Case cases[] = {
        {{"liborvex-absent.so.1"},
         {"cos"},
         "liborvex-absent.so.1 could not be loaded: liborvex-absent.so.1: ",
         nullptr},
        {{"liborvex-absent.so.1", "liborvex-gone.so.2"},
         {"cos"},
         "liborvex-absent.so.1 or liborvex-gone.so.2 could not be loaded: liborvex-absent.so.1: ",
         nullptr},
        {{}, {"cos"}, "no library file was named", nullptr},
        {{"libanl.so.1"},
         {"getaddrinfo_a", "orvex_absent_function"},
         "libanl.so.1 lacks orvex_absent_function",
         "libanl.so.1"},
    };
    for (const Case& c : cases)
    {
        const std::string what = c.error;
        if (c.closed != nullptr)
        {
            ASSERT_FALSE(Loaded(c.closed)) << what << ": loaded before the test, so its closing cannot be seen";
        }
        SystemLibrary library(c.files);
        Cosine entry = nullptr;
        for (size_t i = 0; i + 1 < c.functions.size(); i++)
            EXPECT_TRUE(library.Find(c.functions[i], entry)) << what << ": " << c.functions[i] << " not found";
        Cosine before = entry;
        EXPECT_FALSE(library.Find(c.functions.back(), entry)) << what;
        EXPECT_EQ(before, entry) << what << ": a failed look-up changed the entry";
        EXPECT_FALSE(library.IsOpen()) << what;
        EXPECT_EQ(0u, library.Error().rfind(c.error, 0)) << "message: " << library.Error();
        if (c.closed != nullptr)
        {
            EXPECT_FALSE(Loaded(c.closed)) << what << ": the library stayed loaded after a function was missing";
        }
        // A later look-up, even of one that exists, fails the same way and keeps the first reason.
        const std::string first = library.Error();
        EXPECT_FALSE(library.Find("cos", entry)) << what;
        EXPECT_EQ(first, library.Error());
    }
}

TEST(SystemLibraryTests, TheLibraryStaysLoadedOnlyWhenKept)
{
    ASSERT_FALSE(Loaded("libutil.so.1")) << "loaded before the test, so its closing cannot be seen";
    for (bool keep : {false, true})
    {
        {
            SystemLibrary library({"libutil.so.1"});
            int (*openTerminal)(int*, int*, char*, const void*, const void*) = nullptr;
            ASSERT_TRUE(library.Find("openpty", openTerminal)) << library.Error();
            if (keep)
                library.Keep();
        }
        EXPECT_EQ(keep, Loaded("libutil.so.1"))
            << (keep ? "a kept library was closed" : "a library not kept stayed open");
    }
}
