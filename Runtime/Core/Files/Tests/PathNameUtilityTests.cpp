/*
 * Checks the path text functions with tables of inputs and expected results, without touching the
 * file system. Each loop prints the failing input, since one assertion serves a whole table. The
 * last test covers what tables cannot: it builds many combinations and checks a rule that must
 * hold for every result, using SplitString to take the results apart.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Files/PathNameUtility.h"

namespace
{
struct TwoArgCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathNameUtility, JoinPathAddsOrRemovesExactlyOneSeparator)
{
    // One slash is taken away when both sides bring one, and no more: "a//" with "/b" keeps two of
    // its three. Two lone slashes likewise become one.
    const TwoArgCase cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},     {"", "b", "b"},  {"a", "", "a"}, {"a/", "b", "a/b"},
        {"a", "/b", "a/b"},  {"a//", "/b", "a//b"}, {"/", "/", "/"}, {"", "", ""},   {"/x", "y/", "/x/y/"},
    };
    for (const TwoArgCase& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected) << "JoinPath(\"" << c.a << "\", \"" << c.b << "\")";
}

TEST(PathNameUtility, AddPathExtensionLeavesPathAloneForEmptyExtension)
{
    EXPECT_EQ(AddPathExtension("dir/file", "txt"), "dir/file.txt");
    EXPECT_EQ(AddPathExtension("dir/file", ""), "dir/file");
    // An empty path is no special case: the dot is still added.
    EXPECT_EQ(AddPathExtension("", "txt"), ".txt");
}

struct OneArgCase
{
    const char* path;
    const char* expected;
};

TEST(PathNameUtility, ExtensionStopsAtTheLastComponent)
{
    // A dot in a folder name does not count, so "dir.x/file" has no extension. A leading dot does
    // count: ".hidden" has the extension "hidden". A trailing dot gives the empty text.
    const OneArgCase extensions[] = {
        {"dir.x/file", ""}, {"file.tar.gz", "gz"}, {"noext", ""}, {"dir/.hidden", "hidden"},
        {"trailing.", ""},  {"a/b.c", "c"},        {"", ""},      {"dir.x/", ""},
    };
    for (const OneArgCase& c : extensions)
        EXPECT_EQ(PathExtension(c.path), c.expected) << "PathExtension(\"" << c.path << "\")";

    const OneArgCase stripped = {"dir.x/file", "dir.x/file"};
    // Only the last extension goes, so "file.tar.gz" keeps its ".tar", and the dot in "x.y/" stays
    // because it belongs to a folder.
    const OneArgCase strips[] = {
        stripped, {"file.tar.gz", "file.tar"}, {"a/b.c", "a/b"}, {"noext", "noext"}, {"", ""}, {"x.y/z.w", "x.y/z"},
    };
    for (const OneArgCase& c : strips)
        EXPECT_EQ(StripPathExtension(c.path), c.expected) << "StripPathExtension(\"" << c.path << "\")";
}

TEST(PathNameUtility, LastComponentAndItsRemoval)
{
    const OneArgCase lasts[] = {{"a/b/c", "c"}, {"c", "c"}, {"a/", ""}, {"/c", "c"}, {"", ""}};
    for (const OneArgCase& c : lasts)
        EXPECT_EQ(PathLastComponent(c.path), c.expected) << "PathLastComponent(\"" << c.path << "\")";

    // The parent of "/c" is the empty text and not "/", so code that climbs upwards cannot tell
    // the root from having no parent.
    const OneArgCase parents[] = {{"a/b/c", "a/b"}, {"c", ""}, {"/c", ""}, {"a/", "a"}, {"", ""}};
    for (const OneArgCase& c : parents)
        EXPECT_EQ(DeleteLastPathNameComponent(c.path), c.expected)
            << "DeleteLastPathNameComponent(\"" << c.path << "\")";
}

TEST(PathNameUtility, SplitStringDropsEmptyPieces)
{
    EXPECT_EQ(SplitString("/a//b/", '/'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitString("abc", '/'), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(SplitString("", '/').empty());
    // Separators alone give no pieces, so callers must be ready for an empty list even when the
    // text is not empty.
    EXPECT_TRUE(SplitString("///", '/').empty());
    EXPECT_EQ(SplitString("x,y,,z", ','), (std::vector<std::string>{"x", "y", "z"}));
}

TEST(PathNameUtility, StripPathRootRemovesForeignPrefixes)
{
    // For network names the server and the share both go: "//srv/share/x" leaves "/x". Backslashes
    // are turned first, so the Windows spellings give the same results as the slashed ones.
    const OneArgCase cases[] = {
        {"//?/C:/dir/f", "/dir/f"},
        {"//?/UNC/srv/share/dir", "/dir"},
        {"//./dev/x", "/x"},
        {"//srv/share/x", "/x"},
        {"C:/x", "/x"},
        {"C:\\dir\\f", "/dir/f"},
        {"\\\\srv\\share\\x", "/x"},
        {"plain/x", "plain/x"},
        {"/abs/x", "/abs/x"},
        {"//?/", "/"}, // too short for its prefix: only the plain "//" rule applies
        {"", ""},
    };
    for (const OneArgCase& c : cases)
        EXPECT_EQ(StripPathRoot(c.path), c.expected) << "StripPathRoot(\"" << c.path << "\")";
}

struct NormalizeCase
{
    const char* path;
    bool relative;
    const char* expected;
};

TEST(PathNameUtility, NormalizePathResolvesDotsAndSlashes)
{
    // In the first case "." is dropped, ".." takes back "b" and "//" becomes one slash, giving
    // "/a/c/d/" with its trailing slash kept. The second case differs by the leading slash alone.
    // A lone "/" comes out empty.
    const NormalizeCase cases[] = {
        {"/a/./b/../c//d/", false, "/a/c/d/"},
        {"/a/./b/../c//d/", true, "a/c/d/"},
        {"../x", true, "x"},
        {"../x", false, "../x"},
        {"/", false, ""},
        {"./", false, ""},
        {"", true, ""},
        {"a/b/..", false, "a"},
        {"a/b/../", false, "a/"},
        // Archive names must not climb out of the folder they are unpacked into.
        {"a/../../x", true, "x"},
        {"../../x", true, "x"},
        {"..\\..\\evil", true, "evil"},
        {"C:\\Windows\\..\\file", true, "file"},
        {"/../etc/passwd", true, "etc/passwd"},
        // In absolute mode a leading ".." has nothing to undo and a second one must not undo the first.
        {"../../x", false, "../../x"},
    };
    for (const NormalizeCase& c : cases)
        EXPECT_EQ(NormalizePath(c.path, c.relative), c.expected)
            << "NormalizePath(\"" << c.path << "\", " << (c.relative ? "true" : "false") << ")";
}

TEST(PathNameUtility, RelativeNormalisationNeverEscapes)
{
    // Every mix of these pieces: a relative result never starts with '/' nor holds "..".
    const char* pieces[] = {"..", ".", "a", "", "b\\..", "C:", "//"};
    const int pieceCount = sizeof(pieces) / sizeof(pieces[0]);
    // Seven pieces in three places give 7 x 7 x 7 = 343 paths. The empty piece produces leading,
    // doubled and trailing slashes, and "b\.." hides a ".." behind a backslash.
    for (int i = 0; i < pieceCount; ++i)
        for (int j = 0; j < pieceCount; ++j)
            for (int k = 0; k < pieceCount; ++k)
            {
                const std::string path = std::string(pieces[i]) + "/" + pieces[j] + "/" + pieces[k];
                const std::string result = NormalizePath(path, true);
                EXPECT_TRUE(result.empty() || result[0] != '/') << path << " -> " << result;
                // Comparing whole components forbids ".." as a step but would allow a name that
                // merely contains two dots.
                for (const std::string& component : SplitString(result, '/'))
                    EXPECT_NE(component, "..") << path << " -> " << result;
            }
}
} // namespace
