#pragma once

// Filling the capability record from the current OpenGL ES context, through
// the engine's GL table: the strings, limits and vendor flags both devices
// share, then the rules of the ES 2.0 device (features from extensions and
// renderable-format probes) or of the ES 3.0 device (core features).

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <string>

// Everything after the third space of "OpenGL ES <digit>... <driver>", else "n/a".
std::string ParseDriverVersion(const std::string& version);

// Strings (with "<unknown>" for a missing one), driver version, video memory,
// limits, vendor flags, debug flags; prints them and the extensions to the console.
void QueryGLStrings(const GLFunctions& gl, GraphicsCaps& caps);

// Whether an 8 x 8 texture of the format, next to a 16-bit depth buffer,
// makes a complete framebuffer. The bindings in use are left as they were.
bool SupportsRenderTextureFormatProbe(const GLFunctions& gl, GLenum internalFormat, GLenum format, GLenum type);

void InitGLES20Caps(const GLFunctions& gl, GraphicsCaps& caps);
void InitGLES30Caps(const GLFunctions& gl, GraphicsCaps& caps);
