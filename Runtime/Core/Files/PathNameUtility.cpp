/*
 * Works on the text of paths alone and never asks the file system whether anything exists. The
 * separator is '/'; backslashes are converted only in StripPathRoot, which NormalizePath runs
 * first, before it collapses repeated slashes and resolves "." and ".." with the pieces from
 * SplitString. The other functions expect forward slashes already.
 */
#include "Runtime/Core/Files/PathNameUtility.h"

std::string JoinPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (name.empty())
        return directory;
    const bool dirEndsWithSlash = directory.back() == '/';
    const bool nameStartsWithSlash = name.front() == '/';
    // Leaves one slash at the seam: "a/" with "/b" and "a" with "b" both give "a/b".
    if (dirEndsWithSlash && nameStartsWithSlash)
        return directory + name.substr(1);
    if (!dirEndsWithSlash && !nameStartsWithSlash)
        return directory + '/' + name;
    return directory + name;
}

std::string AddPathExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + '.' + extension;
}

std::string PathExtension(const std::string& path)
{
    // The test comes before the decrement, so the unsigned index runs from the last character to 0
    // and an empty path is never read.
    for (size_t i = path.size(); i-- > 0;)
    {
        // A slash met before any dot means the dot belongs to a folder: "a.b/c" has no extension.
        if (path[i] == '/')
            return std::string();
        if (path[i] == '.')
            return path.substr(i + 1);
    }
    return std::string();
}

std::string StripPathExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

std::string PathLastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The slash goes too: "a/b/" gives "a/b", and "/a" gives an empty string.
    return path.substr(0, slash);
}

std::vector<std::string> SplitString(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // Empty pieces are dropped, so "/a//b/" gives "a" and "b". The last piece sets start to size +
    // 1, which ends the loop.
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

namespace
{
// Moves a cursor from 'from' past up to 'count' slashes and drops everything
// before the last slash found; nothing changes when no slash is found.
void StripBeforeNthSlash(std::string& text, size_t from, int count)
{
    size_t cursor = from;
    int found = 0;
    while (found < count && cursor <= text.size())
    {
        const size_t slash = text.find('/', cursor);
        if (slash == std::string::npos)
            break;
        cursor = slash + 1;
        ++found;
    }
    // The cursor stands just past the last slash found, so that slash stays as the first
    // character.
    if (found > 0)
        text.erase(0, cursor - 1);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

std::string StripPathRoot(const std::string& path)
{
    std::string text = path;
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }

    // Extended-length names: //?/C:/... keeps what follows the drive, //?/UNC/server/share/... what follows the share.
    if (StartsWith(text, "//?/"))
    {
        const bool unc = text.compare(4, 4, "UNC/") == 0;
        const int slashes = text.find(':', 4) == std::string::npos ? 2 : 1;
        // In "//?/UNC/server/share/x" the server name starts at 8; searching from 9 passes the
        // slashes after server and share and leaves "/x". In "//?/C:/a" the one slash after the
        // drive leaves "/a".
        StripBeforeNthSlash(text, unc ? 9 : 5, slashes);
    }
    if (StartsWith(text, "//./"))
        StripBeforeNthSlash(text, 5, 1);
    // "//server/share/x" becomes "/x": the search starts behind the two leading slashes and passes
    // two more.
    if (StartsWith(text, "//"))
        StripBeforeNthSlash(text, 3, 2);
    const size_t colon = text.find(':');
    if (colon != std::string::npos)
        text.erase(0, colon + 1);
    return text;
}

std::string NormalizePath(const std::string& path, bool relative)
{
    std::string text = StripPathRoot(path);
    // Takes out one slash and searches again from the start, so "a///b" becomes "a//b" and then
    // "a/b".
    for (size_t pos = text.find("//"); pos != std::string::npos; pos = text.find("//"))
        text.erase(pos, 1);
    if (text.empty())
        return text;
    const bool leadingSlash = text.front() == '/';
    const bool trailingSlash = text.back() == '/';

    // Works as a stack: "a/./b/../c" pushes a and b, drops b at the "..", and ends as a, c. "../a"
    // keeps its ".." in absolute mode and becomes "a" in relative mode.
    std::vector<std::string> kept;
    for (std::string& component : SplitString(text, '/'))
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            // A ".." with nothing to undo stays only in absolute mode; undoing
            // an earlier kept ".." would climb the wrong way.
            if (kept.empty() || kept.back() == "..")
            {
                if (!relative)
                    kept.push_back(std::move(component));
            }
            else
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(component));
    }

    // A path that cancels out, such as "a/..", gives an empty string, and so does "/" alone. It
    // also guarantees a character for the pop_back below.
    if (kept.empty())
        return std::string();
    std::string result;
    if (leadingSlash && !relative)
        result += '/';
    for (const std::string& component : kept)
    {
        result += component;
        result += '/';
    }
    // The loop puts a slash after each component, so the last one stays only if the input ended
    // with a slash.
    if (!trailingSlash)
        result.pop_back();
    return result;
}
