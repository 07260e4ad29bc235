/*
 * Adds fog to GLSL by editing the texts as plain strings, with a small scanner that skips comments
 * and matches whole identifiers instead of a parser. PatchFog drives it: declarations go in after
 * the leading '#' lines of both stages, the fog factor after the gl_Position statement, and the
 * fragment output is redirected to a local that is blended before the last closing brace.
 * Insertions shift what follows, so later positions are searched in the edited text and the order
 * of the steps matters. Nothing is kept between calls.
 */
#include "Runtime/GfxDevice/GLES/GLSLFogPatch.h"

#include <cstring>

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Position of the first c at or after start outside comments.
size_t FindCharOutsideComments(const std::string& text, char c, size_t start)
{
    for (size_t i = start; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "//") == 0)
        {
            size_t end = text.find('\n', i);
            if (end == std::string::npos)
                return std::string::npos;
            // The loop's ++i then steps over the line break too, so a search for '\n' would miss
            // one that ends a // comment; the callers here look for ';', '{' and '}'.
            i = end;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0)
        {
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                return std::string::npos;
            i = end + 1;
            continue;
        }
        if (text[i] == c)
            return i;
    }
    return std::string::npos;
}

// Repeats the forward search and keeps the last hit: scanning backwards, a brace could not be told
// from one in a // comment before the start of its line was read.
size_t FindLastCharOutsideComments(const std::string& text, char c)
{
    size_t found = std::string::npos;
    for (size_t i = FindCharOutsideComments(text, c, 0); i != std::string::npos;
         i = FindCharOutsideComments(text, c, i + 1))
        found = i;
    return found;
}

// Both stages of a row must declare the same varyings with the same types, or the program does not
// link.
const char* const kFullDecls[2][2] = {
    // vertex, fragment; below 150, then 150 or more.
    {"uniform highp vec4 _orvex_FogParams;\nuniform lowp vec4 _orvex_FogColor;\nvarying lowp vec4 "
     "_orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n",
     "varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n"},
    {"uniform highp vec4 _orvex_FogParams;\nuniform lowp vec4 _orvex_FogColor;\nout lowp vec4 "
     "_orvex_FogColorPreMul;\nout lowp vec4 _orvex_FogVar;\n",
     "in lowp vec4 _orvex_FogColorPreMul;\nin lowp vec4 _orvex_FogVar;\n"},
};
// The fog colour is a fragment uniform here, since this form blends in the fragment stage and
// passes a single float.
const char* const kCompactDecls[2][2] = {
    {"uniform highp vec4 _orvex_FogParams;\nvarying lowp float _orvex_FogVar;\n",
     "uniform lowp vec4 _orvex_FogColor;\nvarying lowp float _orvex_FogVar;\n"},
    {"uniform highp vec4 _orvex_FogParams;\nout lowp float _orvex_FogVar;\n",
     "uniform lowp vec4 _orvex_FogColor;\nin lowp float _orvex_FogVar;\n"},
};

// The factor is 1 for no fog and 0 for full fog. Mode 1 is linear in gl_Position.z, mode 2 falls
// off as exp2(-d), mode 3 as exp2(-d * d). The full form sets the factor's alpha to 1, which makes
// the premultiplied colour's alpha 0, so the final blend leaves the shader's own alpha as it was.
// A mode outside 1 to 3 adds no code.
const char* VertexFogCode(int mode, bool full)
{
    switch (mode)
    {
    case 1:
        return full ? "  _orvex_FogVar = vec4(clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, "
                      "1.0)); _orvex_FogVar.a = 1.0;\n  _orvex_FogColorPreMul = _orvex_FogColor * "
                      "(vec4(1.0)-_orvex_FogVar);\n"
                    : "  _orvex_FogVar = clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, 1.0);\n";
    case 2:
        return full ? "  float _patchFog = _orvex_FogParams.y * gl_Position.z;\n  _orvex_FogVar = vec4(clamp "
                      "(exp2(-_patchFog), 0.0, 1.0)); _orvex_FogVar.a = 1.0;\n  _orvex_FogColorPreMul = "
                      "_orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n"
                    : "  float _patchFog = _orvex_FogParams.y * gl_Position.z;\n  _orvex_FogVar = clamp "
                      "(exp2(-_patchFog), 0.0, 1.0);\n";
    case 3:
        return full ? "  float _patchFog = _orvex_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * "
                      "_patchFog;\n  _orvex_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvex_FogVar.a = "
                      "1.0;\n  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n"
                    : "  float _patchFog = _orvex_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * "
                      "_patchFog;\n  _orvex_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
    default:
        return "";
    }
}
} // namespace

// Compares a whole run of letters, digits and underscores at a time, so "main" is not found in
// "mainImage" or "my_main". start should not point into the middle of an identifier, as the rest
// of it would count as a name of its own.
size_t FindGlslIdentifier(const std::string& text, const char* name, size_t start)
{
    const size_t length = std::strlen(name);
    if (length == 0)
        return std::string::npos;
    for (size_t i = start; i < text.size();)
    {
        if (text.compare(i, 2, "//") == 0)
        {
            size_t end = text.find('\n', i);
            if (end == std::string::npos)
                return std::string::npos;
            i = end + 1;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0)
        {
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                return std::string::npos;
            i = end + 2;
            continue;
        }
        if (IsIdentifierChar(text[i]))
        {
            size_t end = i;
            while (end < text.size() && IsIdentifierChar(text[end]))
                ++end;
            if (end - i == length && text.compare(i, length, name) == 0)
                return i;
            i = end;
            continue;
        }
        ++i;
    }
    return std::string::npos;
}

// Blanks are accepted around '#', so " # version 300 es" gives 300; reading stops at the first
// character that is no digit. A comment ahead of the directive gives 0.
int ParseGlslVersion(const std::string& text, size_t start)
{
    size_t i = start;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i >= text.size() || text[i] != '#')
        return 0;
    ++i;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (text.compare(i, 7, "version") != 0)
        return 0;
    i += 7;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    int version = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        version = version * 10 + (text[i] - '0');
        // Ends the loop before int can overflow: the largest value that gets out is 1000009.
        if (version > 100000)
            break;
        ++i;
    }
    return version;
}

// Yields the place for new declarations, since #version has to stay ahead of them. A comment ends
// the run just as code does.
size_t SkipPreprocessorLines(const std::string& text, size_t start)
{
    size_t i = start;
    while (i < text.size())
    {
        if (IsSpace(text[i]))
        {
            ++i;
        }
        else if (text[i] == '#')
        {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                ++i;
        }
        else
        {
            break;
        }
    }
    return i;
}

// The minimum of 4 leaves at least one character for the base name. "a[0]" counts as an array even
// when arraySize is 1.
bool IsGlslArrayName(const char* name, int nameLength, int arraySize, bool& endsWithZero)
{
    endsWithZero = nameLength >= 4 && std::strncmp(name + nameLength - 3, "[0]", 3) == 0;
    return endsWithZero || arraySize > 1;
}

void ReplaceAllFrom(std::string& text, const std::string& needle, const std::string& replacement, size_t start)
{
    // An empty needle matches at every position, so the loop below would not end.
    if (needle.empty())
        return;
    size_t pos = text.find(needle, start);
    while (pos != std::string::npos)
    {
        text.replace(pos, needle.size(), replacement);
        pos = text.find(needle, pos + replacement.size());
    }
}

// With maxVaryings 8, six counted varyings leave room (2 + 6 = 8) and seven do not; the program
// class then asks PatchFog for the compact form.
bool HasRoomForFogVaryings(const std::string& vertex, int maxVaryings)
{
    int count = 0;
    for (size_t pos = vertex.find("varying "); pos != std::string::npos; pos = vertex.find("varying ", pos + 1))
        ++count;
    return maxVaryings >= 2 + count;
}

bool PatchFog(std::string& vertex, std::string& fragment, int fogMode, bool fullForm)
{
    size_t vpos = SkipPreprocessorLines(vertex, 0);
    size_t fpos = SkipPreprocessorLines(fragment, 0);
    int version = ParseGlslVersion(fullForm ? vertex : fragment, 0);
    int column = version >= 150 ? 1 : 0;
    const char* const* decls = fullForm ? kFullDecls[column] : kCompactDecls[column];
    vertex.insert(vpos, decls[0]);
    fragment.insert(fpos, decls[1]);

    size_t position = FindGlslIdentifier(vertex, "gl_Position", 0);
    if (position == std::string::npos)
        return false;
    // The first mention of gl_Position is taken as the write, and its statement ends at the next
    // ';', even when it spans several lines.
    size_t semicolon = FindCharOutsideComments(vertex, ';', position);
    if (semicolon == std::string::npos)
        return false;
    size_t insertAt = semicolon + 1;
    while (insertAt < vertex.size() && (vertex[insertAt] == '\n' || vertex[insertAt] == '\r'))
        ++insertAt;
    if (insertAt >= vertex.size())
        return false;
    vertex.insert(insertAt, VertexFogCode(fogMode, fullForm));

    // Our ES 3.0 texts with one colour output write a plain "_glesFragData";
    // the indexed form is searched first so an output array keeps its index.
    static const char* const kOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor",
                                           "_glesFragData"};
    const char* output = nullptr;
    for (const char* candidate : kOutputs)
    {
        if (fragment.find(candidate) != std::string::npos)
        {
            output = candidate;
            break;
        }
    }
    if (output == nullptr)
        return false;
    size_t mainPos = FindGlslIdentifier(fragment, "main", 0);
    if (mainPos == std::string::npos)
        return false;
    size_t brace = FindCharOutsideComments(fragment, '{', mainPos);
    if (brace == std::string::npos)
        return false;
    fragment.insert(brace + 1, "\nlowp vec4 _patchFragColor;\n");
    // Starts inside main, so an output declared above it, such as an ES 3.0 out variable, keeps
    // its name. The tail that writes the real output has to be inserted after this call, which
    // would rename it as well.
    ReplaceAllFrom(fragment, output, "_patchFragColor", brace + 1);

    // The last '}' of the text is taken for the end of main, so main has to be the last body in
    // the fragment text.
    size_t close = FindLastCharOutsideComments(fragment, '}');
    if (close == std::string::npos || close <= brace)
        return false;
    // Before the line break that precedes the brace, or right before the
    // brace when the body ends on the same line.
    size_t at = close;
    if (at > 0 && (fragment[at - 1] == '\n' || fragment[at - 1] == '\r'))
        --at;
    // Both forms give colour * f + fog * (1 - f) for rgb: with f = 0.25, a quarter of the shader's
    // colour and three quarters of the fog colour.
    std::string tail = fullForm ? std::string("\n  ") + output +
                                      " = _patchFragColor * _orvex_FogVar + "
                                      "_orvex_FogColorPreMul;\n"
                                : std::string("\n  _patchFragColor.rgb = mix (_orvex_FogColor.rgb, "
                                              "_patchFragColor.rgb, _orvex_FogVar); ") +
                                      output + " = _patchFragColor;\n";
    fragment.insert(at, tail);
    return true;
}
