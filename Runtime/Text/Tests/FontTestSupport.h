#pragma once

// Shared set-up of the font tests: the font service started once per suite,
// a CPU glyph texture that records uploads, an environment with a settable
// frame and texture limit, and font folders made of links to the Debian DejaVu files.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/Text/DynamicFontFaces.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/GlyphTextureTarget.h"
#include "Runtime/Text/PlatformFonts.h"

#ifndef ORVEX_DEJAVU_FOLDER
#define ORVEX_DEJAVU_FOLDER "/usr/share/fonts/truetype/dejavu"
#endif

inline std::string DejaVuPath(const std::string& file)
{
    return std::string(ORVEX_DEJAVU_FOLDER) + "/" + file;
}

inline std::vector<char> ReadFontFile(const std::string& file)
{
    std::ifstream in(DejaVuPath(file), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An 8-bit texture in memory that keeps every upload.
class CpuGlyphTexture : public GlyphTextureTarget
{
public:
    struct UploadRecord
    {
        int x, y, width, height;
    };

    bool Initialize(unsigned w, unsigned h) override
    {
        initializeCount++;
        if (failInitialize)
            return false;
        width = w;
        height = h;
        pixels.assign(size_t(w) * h, 0xCD); // not zero: the clear must really happen
        return true;
    }

    void Upload(int x, int y, int w, int h, const uint8_t* bytes) override
    {
        uploads.push_back({x, y, w, h});
        for (int row = 0; row < h; row++)
        {
            for (int col = 0; col < w; col++)
            {
                ASSERT_TRUE(x + col >= 0 && y + row >= 0 && unsigned(x + col) < width && unsigned(y + row) < height)
                    << "upload outside the texture";
                pixels[size_t(y + row) * width + size_t(x + col)] = bytes[size_t(row) * w + col];
            }
        }
    }

    uint8_t At(int x, int y) const { return pixels[size_t(y) * width + size_t(x)]; }

    unsigned width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<UploadRecord> uploads;
    int initializeCount = 0;
    bool failInitialize = false;
};

class TestFontEnvironment : public FontEnvironment
{
public:
    int GetFrameCount() const override { return frame; }
    int GetMaxTextureSize() const override { return maxTextureSize; }
    Font* GetBuiltinFont() override { return builtin; }
    void RefreshAllTextMeshes() override
    {
        refreshCount++;
        if (onRefresh)
            onRefresh();
    }
    void InvokeTextureRebuiltCallback(Font&) override { callbackCount++; }

    int frame = 1;
    int maxTextureSize = 4096;
    Font* builtin = nullptr;
    int refreshCount = 0;
    int callbackCount = 0;
    std::function<void()> onRefresh;
};

// A folder of links named as given, each to a DejaVu file; removed on destruction.
class FontFolder
{
public:
    explicit FontFolder(const std::vector<std::pair<std::string, std::string>>& linkToFile)
    {
        for (const auto& entry : linkToFile)
            std::filesystem::create_symlink(DejaVuPath(entry.second), path / entry.first);
    }

private:
    TestSupport::TempFolder m_Temp{"orvex-fonts"};

public:
    const std::filesystem::path path = m_Temp.Path();
};

// Starts the font service for the suite; each test chooses its font folders.
class FontServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Font::InitializeClass(); }
    static void TearDownTestSuite()
    {
        Font::CleanupClass();
        SetFontFolderPaths({});
    }
    void SetUp() override
    {
        SetFontEnvironment(&environment);
        UseFontFolders({});
    }
    void TearDown() override { SetFontEnvironment(nullptr); }

    // The system's fonts become those of the folders; the map is built anew.
    static void UseFontFolders(const std::vector<std::string>& folders)
    {
        SetFontFolderPaths(folders);
        DestroyOSFontMap();
    }

    // A dynamic font of the given size over a recording texture.
    static void MakeDynamic(Font& font, int size, CpuGlyphTexture& texture)
    {
        font.m_ConvertCase = Font::kDynamicFont;
        font.m_FontSize = size;
        font.SetGlyphTexture(&texture);
    }

    TestFontEnvironment environment;
};
