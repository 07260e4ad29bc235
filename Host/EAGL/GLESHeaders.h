#pragma once

// The OpenGL ES types and constants: ES 3.0 core plus the ES 2.0 extension
// names. Code outside Host/ takes them from here; calls go through the
// engine's GL function table, never through these prototypes.

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
