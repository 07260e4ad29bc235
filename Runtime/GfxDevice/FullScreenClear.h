#pragma once

// Clearing a camera's area: through the device when the area is the whole
// target (or the device asks for it), else by drawing a quad with the
// built-in clear shader, whose pass n clears the buffers of flags n.

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

// What clearing needs of the built-in clear shader ("Internal-Clear.shader");
// the shader runtime supplies it.
class InternalClearShader
{
public:
    virtual ~InternalClearShader() {}
    // Passes of the active subshader; clearing needs exactly 8.
    virtual int GetActivePassCount() const = 0;
    // Applies the pass's render state and programs without a property sheet.
    virtual void ApplyPass(int pass) = 0;
};

// Finds the clear shader in the built-in resources (null when absent).
typedef InternalClearShader* (*InternalClearShaderLoader)();
void SetInternalClearShaderLoader(InternalClearShaderLoader loader);
// Loaded on first use and kept; null while the loader finds nothing.
InternalClearShader* GetInternalClearShader();
// Forgets the kept shader (part of the graphics reset).
void ResetInternalClearShader();

// flags: 1 colour, 2 depth, 4 stencil.
void DrawFullScreenClear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
void DrawClearQuad(uint32_t clearFlags, const ColorRGBAf& color);
