#pragma once

// Text utilities on slash-separated path names. No file-system access here;
// paths are byte texts and '/' is the only separator.

#include <string>
#include <vector>

// Joins with exactly one '/' between the two (none added when either is empty).
std::string JoinPath(const std::string& directory, const std::string& name);

// path + "." + extension, or the path unchanged for an empty extension.
std::string AddPathExtension(const std::string& path, const std::string& extension);

// The text after the last '.' of the last component; empty when there is none.
std::string PathExtension(const std::string& path);

// The path without the last component's extension (its last '.' and what follows).
std::string StripPathExtension(const std::string& path);

// The text after the last '/', or the whole path when it holds none.
std::string PathLastComponent(const std::string& path);

// The text before the last '/', or the empty text when it holds none.
std::string DeleteLastPathNameComponent(const std::string& path);

// The non-empty pieces between separators, in order.
std::vector<std::string> SplitString(const std::string& text, char separator);

// Removes drive letters, device and network prefixes of names that may come
// from other platforms, after turning '\' into '/'.
std::string StripPathRoot(const std::string& path);

// Collapses "//", drops "." and resolves ".." against the component before it.
// With relative true the result never begins with '/' and holds no "..", which
// is what names read from downloaded archives must satisfy.
std::string NormalizePath(const std::string& path, bool relative);
