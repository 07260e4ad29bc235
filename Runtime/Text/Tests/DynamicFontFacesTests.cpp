/*
 * Checks how a face is found for a family, style and character, and how the system font table, the
 * file listing, the font map and the fallback names behave. Most tests build a temporary folder
 * that offers DejaVu files under chosen names, point the font service at it with UseFontFolders
 * and then query. What a query can find therefore depends on the links a test makes, though the
 * DejaVu files themselves must be installed.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Text/DynamicFontFaces.h"
#include "Runtime/Text/SystemFonts.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace
{
// Turns a null face into an empty string, so that a table row can expect "no face" like any other
// result.
std::string FamilyOf(FT_Face face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}

// Converts FreeType's bits to the font style numbering, in which bold is 1 and italic is 2.
// DejaVuSans-Bold has style flags 2 and so gives 1. A null face gives -1, which is none of the
// styles 0 to 3.
int StyleOf(FT_Face face)
{
    return face != nullptr ? FontStyleFromStyleFlags(face->style_flags) : -1;
}

class DynamicFontFaces : public FontServiceTest
{
};
} // namespace

TEST_F(DynamicFontFaces, LoadFlagsPerRenderingMode)
{
    struct Case
    {
        int mode;
        FT_Int32 flags;
        bool logs;
    };
    // Modes 5 and -1 lie outside the known range on either side: they get the same flags as mode
    // 0, but with a message.
    const Case cases[] = {{0, 2, false}, {1, 0, false}, {2, 0x20000, false},
                          {3, 2, false}, {5, 2, true},  {-1, 2, true}};
    for (const Case& c : cases)
    {
        // A new capture for each case, since a message left over from mode 5 would hide a missing
        // one for mode -1.
        PreLogCapture log;
        EXPECT_EQ(c.flags, GetLoadFlagsForRenderingMode(c.mode)) << "mode " << c.mode;
        EXPECT_EQ(c.logs, log.Contains("Unknown font rendering mode.")) << "mode " << c.mode;
    }
}

TEST_F(DynamicFontFaces, FaceSearchOrder)
{
    // No italic file is offered, which is what forces the plain-style retries below. Serif has no
    // bold here either.
    FontFolder folder({{"DejaVuSans.ttf", "DejaVuSans.ttf"},
                       {"DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"},
                       {"DejaVuSerif.ttf", "DejaVuSerif.ttf"}});
    UseFontFolders({folder.path.string()});

    struct Case
    {
        const char* what;
        std::vector<std::string> names;
        int style;
        uint32_t character;
        std::string family;
        int faceStyle;
    };
    // In the fifth row " Italic" is cut from the name and asks for style 2, which the folder
    // cannot serve, so the plain Serif face with style 0 is the answer. For "No Such Family" the
    // fallback names are tried in order until "DejaVu Sans" matches. In the last row no face has
    // character 0x80, so the result is null, seen here as "" and -1.
    const std::vector<Case> cases = {
        {"own name", {"DejaVu Serif"}, 0, 'A', "DejaVu Serif", 0},
        {"\" Bold\" moves into the style", {"DejaVu Sans Bold"}, 0, 'A', "DejaVu Sans", 1},
        {"bold request on a family with a bold face", {"DejaVu Sans"}, 1, 'A', "DejaVu Sans", 1},
        {"italic missing: plain-style retry", {"DejaVu Serif"}, 2, 'A', "DejaVu Serif", 0},
        {"\" Italic\" stripped, no italic face: plain retry", {"DejaVu Serif Italic"}, 0, 'A', "DejaVu Serif", 0},
        {"a face without the character is skipped for the next name",
         {"DejaVu Serif", "DejaVu Sans"},
         0,
         0x2680,
         "DejaVu Sans",
         0},
        {"unknown names reach the fallback families", {"No Such Family"}, 0, 'A', "DejaVu Sans", 0},
        {"a character no face has", {"DejaVu Sans"}, 0, 0x80, "", -1},
    };
    for (const Case& c : cases)
    {
        // Each case starts with an empty table, so a face opened for an earlier row cannot answer
        // a later one.
        FontFaceTable table;
        FT_Face face = GetFaceForCharacter(table, c.names, {}, c.style, c.character);
        EXPECT_EQ(c.family, FamilyOf(face)) << c.what;
        EXPECT_EQ(c.faceStyle, StyleOf(face)) << c.what;
    }
}

// With only the regular file present, the bold style taken from the name finds nothing, and the
// search settles for style 0 instead of giving up on the family.
TEST_F(DynamicFontFaces, OnlyARegularFaceServesStrippedNames)
{
    FontFolder folder(std::vector<std::pair<std::string, std::string>>{{"DejaVuSans.ttf", "DejaVuSans.ttf"}});
    UseFontFolders({folder.path.string()});
    FontFaceTable table;
    const std::vector<std::string> names = {"DejaVu Sans Bold"};
    FT_Face face = GetFaceForCharacter(table, names, {}, 0, 'A');
    EXPECT_EQ("DejaVu Sans", FamilyOf(face));
    EXPECT_EQ(0, StyleOf(face));
}

TEST_F(DynamicFontFaces, FallbackFontsAreConsultedBeforeSystemFiles)
{
    Font fallback;
    fallback.m_FontData = ReadFontFile("DejaVuSerif.ttf");
    fallback.LoadFacesFromMemory();
    FontFaceTable own;
    FontFaceTable* fallbacks[] = {&fallback.GetFaceTable()};
    const std::vector<std::string> names = {"DejaVu Serif"};
    FT_Face face = GetFaceForCharacter(own, names, fallbacks, 0, 'A');
    // Compares the FT_Face pointers themselves: the result must be the very face held by the
    // fallback font's table, so it is usable only as long as that table keeps it.
    EXPECT_EQ(fallback.GetFaceTable().Get(FontFaceKey{"DejaVu Serif", 0}), face);
    EXPECT_EQ(0u, own.Size()) << "a fallback's face is used, not copied";
}

TEST_F(DynamicFontFaces, UnopenableSystemFileIsRememberedAsMissing)
{
    // The inner scope closes the stream, so the bytes are on disk before the folder is scanned.
    FontFolder folder({});
    {
        std::ofstream broken(folder.path / "Broken.ttf");
        broken << "not a font";
    }
    // Listed under a family by the map only when it opens: a broken file is no face.
    UseFontFolders({folder.path.string()});
    EXPECT_TRUE(GetOSFontMap().empty());
}

TEST_F(DynamicFontFaces, MemoryFacesOfABoldItalicFile)
{
    Font font;
    font.m_FontNames = {"Arial"};
    font.m_FontData = ReadFontFile("DejaVuSerif-BoldItalic.ttf");
    font.LoadFacesFromMemory();
    // The family name read from the file goes in front of the names already set, so the embedded
    // face is tried before "Arial".
    EXPECT_EQ((std::vector<std::string>{"DejaVu Serif", "Arial"}), font.m_FontNames);
    // The file is bold and italic, 1 + 2 = 3 in the font style numbering.
    EXPECT_NE(nullptr, font.GetFaceTable().Get(FontFaceKey{"DejaVu Serif", 3}));
    EXPECT_NE(nullptr, font.GetFaceTable().Get(FontFaceKey{"DejaVu Serif", 0})) << "also the family's regular face";

    Font broken;
    broken.SetName("Broken");
    broken.m_FontData = {'x', 'y', 'z'};
    PreLogCapture log;
    broken.LoadFacesFromMemory();
    EXPECT_TRUE(
        log.Contains("Failed to load font from memory: font 'Broken' (3 bytes) is not a font file FreeType can read"));
    EXPECT_EQ(0u, broken.GetFaceTable().Size());
}

TEST_F(DynamicFontFaces, OSFontMapPrefersCanonicalStyleNames)
{
    // Two faces of (DejaVu Sans, bold): "Condensed Bold" and "Bold". The later
    // one replaces the earlier only when its style name is the canonical one.
    // Unlisted link names make the map read the files themselves.
    struct Case
    {
        const char* first;
        const char* second;
        const char* expectedLink;
    };
    // Links are taken in name order, a.ttf before b.ttf. In the first case "Bold" comes second and
    // replaces "Condensed Bold", so b.ttf wins; in the second "Bold" is already in place and
    // stays, so a.ttf wins.
    const Case cases[] = {{"DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf", "b.ttf"},
                          {"DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf", "a.ttf"}};
    for (const Case& c : cases)
    {
        FontFolder folder({{"a.ttf", c.first}, {"b.ttf", c.second}});
        UseFontFolders({folder.path.string()});
        const OSFontMap& map = GetOSFontMap();
        const auto it = map.find(FontFaceKey{"DejaVu Sans", 1});
        // Stops the test here when the key is absent, because the next line dereferences the
        // iterator.
        ASSERT_NE(map.end(), it);
        EXPECT_EQ((folder.path / c.expectedLink).string(), it->second.first) << c.first << " then " << c.second;
    }
}

TEST_F(DynamicFontFaces, SystemFontTableAgreesWithFreeType)
{
    // Every listed face that is installed here reads as the table says.
    int checked = 0;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf",
                             "DejaVuSerif-Bold.ttf", "DejaVuSansMono-Bold.ttf"})
    {
        FT_Face face = nullptr;
        // A nonzero result means that the file could not be opened. It is skipped, and the count
        // after the loop keeps the test from passing when none was compared.
        if (FT_New_Face(GetFreeTypeLibrary(), DejaVuPath(file).c_str(), 0, &face) != 0)
            continue;
        std::string family, style;
        int32_t styleFlags = -1, faceFlags = -1, faceCount = -1;
        bool found = false;
        // Cuts the four characters of ".ttf", because the table is keyed by base name.
        const std::string base = std::string(file).substr(0, std::string(file).size() - 4);
        EXPECT_TRUE(GetSystemFontInfo(base, 0, family, style, styleFlags, faceFlags, faceCount, found)) << base;
        EXPECT_TRUE(found);
        EXPECT_EQ(face->family_name, family) << base;
        EXPECT_EQ(face->style_name, style) << base;
        // FreeType keeps the number of named instances of a variable font in the upper 16 bits, so
        // only the lower half is compared with the table.
        EXPECT_EQ(face->style_flags & 0xFFFF, styleFlags) << base;
        EXPECT_EQ(face->face_flags, faceFlags) << base;
        EXPECT_EQ(face->num_faces, faceCount) << base;
        // Comes after the comparisons because the face owns its name strings. The checks above are
        // EXPECT, not ASSERT, so a mismatch still reaches this release.
        FT_Done_Face(face);
        checked++;
    }
    EXPECT_GT(checked, 0) << "no DejaVu file installed";
}

TEST_F(DynamicFontFaces, SystemFontInfoLookups)
{
    std::string family = "untouched", style = "untouched";
    int32_t styleFlags = -1, faceFlags = -1, faceCount = -1;
    bool found = true;
    EXPECT_TRUE(GetSystemFontInfo("DejaVuSans-Bold", 0, family, style, styleFlags, faceFlags, faceCount, found));
    EXPECT_TRUE(found);
    EXPECT_EQ("DejaVu Sans", family);
    EXPECT_EQ("Bold", style);
    EXPECT_EQ(2, styleFlags);
    EXPECT_EQ(1, faceCount);

    family = "untouched";
    // The file is listed but face 3 is not: the call still returns true, and only found tells the
    // two apart.
    EXPECT_TRUE(GetSystemFontInfo("DejaVuSans-Bold", 3, family, style, styleFlags, faceFlags, faceCount, found));
    EXPECT_FALSE(found) << "a face index the table does not list";
    EXPECT_EQ("untouched", family);

    // Set back to true so that a write by the next call would show.
    found = true;
    EXPECT_FALSE(GetSystemFontInfo("dejavusans-bold", 0, family, style, styleFlags, faceFlags, faceCount, found))
        << "base names compare with case";
    EXPECT_TRUE(found) << "an unlisted file leaves the outputs untouched";
}

TEST_F(DynamicFontFaces, SystemFontFilesListOnlyFontExtensionsOfEachFolder)
{
    // Two of these five qualify. "c.ttf.tmp" counts by its last extension, ".hidden.ttf" is left
    // out despite its extension, and "a.TTF" is accepted with its capitals and sorts before
    // "b.otf".
    FontFolder first({{"b.otf", "DejaVuSans.ttf"},
                      {"a.TTF", "DejaVuSans.ttf"},
                      {".hidden.ttf", "DejaVuSans.ttf"},
                      {"c.ttf.tmp", "DejaVuSans.ttf"},
                      {"notes.txt", "DejaVuSans.ttf"}});
    // A font one level down must not appear, since the listing does not descend into subfolders.
    std::filesystem::create_directory(first.path / "sub");
    std::filesystem::create_symlink(DejaVuPath("DejaVuSans.ttf"), first.path / "sub" / "d.ttf");
    FontFolder second({{"e.dfont", "DejaVuSans.ttf"}, {"f.ttc", "DejaVuSans.ttf"}});
    UseFontFolders({first.path.string(), "/no/such/folder", second.path.string()});

    // The old content must be gone afterwards, because the call replaces the list and does not
    // append to it.
    std::vector<std::string> files = {"stale"};
    GetSystemFontFiles(files);
    const std::vector<std::string> expected = {(first.path / "a.TTF").string(), (first.path / "b.otf").string(),
                                               (second.path / "e.dfont").string(), (second.path / "f.ttc").string()};
    EXPECT_EQ(expected, files);
}

TEST_F(DynamicFontFaces, FallbackNamesInOrderOnce)
{
    const std::vector<std::string>& names = GetFallbackFontNames();
    // Six common names, at least one platform name and "LastResort" make eight. Stopping here on a
    // shorter list keeps begin() + 7 below within range.
    ASSERT_GE(names.size(), 8u);
    const std::vector<std::string> common = {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
                                             "Gulim", "MS Gothic",        "DejaVu Sans"};
    EXPECT_EQ(common, std::vector<std::string>(names.begin(), names.begin() + 7));
    EXPECT_EQ("LastResort", names.back());
    const size_t size = names.size();
    EXPECT_EQ(size, GetFallbackFontNames().size()) << "a second call must not add the names again";
}

TEST(PlatformFonts, LeafFoldersOnly)
{
    FontFolder root({});
    std::filesystem::create_directories(root.path / "truetype" / "dejavu");
    std::filesystem::create_directories(root.path / "truetype" / "noto");
    std::filesystem::create_directories(root.path / "opentype");
    // "truetype" and the root are absent because they contain folders themselves; only folders
    // without subfolders are returned, in sorted order.
    const std::vector<std::string> expected = {(root.path / "opentype").string(),
                                               (root.path / "truetype" / "dejavu").string(),
                                               (root.path / "truetype" / "noto").string()};
    EXPECT_EQ(expected, FindLeafFolders(root.path.string()));
    EXPECT_TRUE(FindLeafFolders("/no/such/folder").empty());
}
