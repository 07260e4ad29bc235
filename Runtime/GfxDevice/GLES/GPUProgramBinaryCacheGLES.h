#pragma once

// Linked GLSL programs kept as driver binaries in "/OrvexShaderCache/" under
// the caches folder, so a later run loads them instead of compiling. A file
// is named by a hash of the program's texts as compiled and of the renderer
// and driver version; it keeps those texts themselves beside the binary, and
// a read compares them in full. A file made from other texts or by another
// driver (also one whose hash happens to be the same) is never handed to the
// driver: that variant is compiled and its file written anew. Every failure
// only costs the compile.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <functional>
#include <string>

// Whether binaries can be kept: not on excluded drivers, the entry points
// present, at least one binary format; creates the folder.
bool InitProgramBinaryCache(const GLFunctions& gl, const GraphicsCaps& caps);
// The folder in use (empty before a successful InitProgramBinaryCache).
const std::string& GetProgramBinaryCacheFolder();
void ResetProgramBinaryCache();

// The file a variant of these texts uses.
std::string ProgramBinaryCachePath(const std::string& vertex, const std::string& fragment);

// Loads the variant's binary into program when a valid file exists:
// bindAttributes runs first (false: compile instead). True when the program
// is linked.
bool LoadCachedProgramBinaryGLES(const GLFunctions& gl, GLuint program, const std::string& vertex,
                                 const std::string& fragment, const std::function<bool()>& bindAttributes);
// Writes the linked program's binary to the variant's file.
void StoreProgramBinaryGLES(const GLFunctions& gl, GLuint program, const std::string& vertex,
                            const std::string& fragment);
