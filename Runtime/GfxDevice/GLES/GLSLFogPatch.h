#pragma once

// Fog for GLSL programs by editing their texts: fog uniforms and varyings are
// declared, the vertex stage computes the fog factor right after the
// statement that writes gl_Position, and the fragment stage's colour output
// goes into a local that is blended with the fog colour at the end of main.
// The full form premultiplies the fog colour in the vertex stage (two extra
// varyings); the compact form mixes in the fragment stage (one varying).

#include <string>

// Edits both texts in place (callers work on copies: a failure may leave them
// half edited). Fails when the vertex text writes no gl_Position or has
// nothing after that statement, or the fragment text has no known colour
// output or no main body.
bool PatchFog(std::string& vertex, std::string& fragment, int fogMode, bool fullForm);

// Whether two more varyings fit next to those the vertex text declares.
bool HasRoomForFogVaryings(const std::string& vertex, int maxVaryings);

// The number after a leading "#version", else 0.
int ParseGlslVersion(const std::string& text, size_t start);

// First position at or after start that is neither whitespace nor inside a
// line beginning with '#'.
size_t SkipPreprocessorLines(const std::string& text, size_t start);

// Sets endsWithZero when a name of at least 4 characters ends with "[0]";
// returns that or arraySize above 1.
bool IsGlslArrayName(const char* name, int nameLength, int arraySize, bool& endsWithZero);

// Replaces every occurrence at or after start; the search goes on after each
// replacement. An empty needle changes nothing.
void ReplaceAllFrom(std::string& text, const std::string& needle, const std::string& replacement, size_t start);

// Position of name as a whole identifier outside comments, at or after
// start; npos when absent.
size_t FindGlslIdentifier(const std::string& text, const char* name, size_t start);
