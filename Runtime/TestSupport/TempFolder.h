#pragma once

// A fresh folder of one test's own under the system's temporary folder
// (TMPDIR, else /tmp), removed with everything in it when the helper goes. The
// name is unique per call, so tests of one program run side by side in several
// processes without meeting each other's files.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace TestSupport
{
class TempFolder
{
public:
    // Throws std::system_error when no folder can be made: the test fails there
    // rather than later on a path that does not exist.
    explicit TempFolder(std::string_view prefix = "orvex")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
        m_Path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // The path of `name` inside the folder.
    std::string Join(std::string_view name) const { return m_Path + "/" + std::string(name); }

private:
    std::string m_Path;
};
} // namespace TestSupport
