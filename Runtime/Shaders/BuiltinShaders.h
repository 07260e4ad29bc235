#pragma once

// Where the shader layer finds the engine's built-in shaders (the error and
// clear shaders, ...): the player installs a source backed by the built-in
// resource manager; tests install their own. Without a source there are none.

class Shader;

typedef Shader* (*BuiltinShaderSource)(const char* name);
void SetBuiltinShaderSource(BuiltinShaderSource source);
BuiltinShaderSource GetBuiltinShaderSource();

// Hands the full-screen clear the built-in "Internal-Clear.shader": pass n of
// its active subshader clears the buffers of flags n.
void InstallInternalClearShader();
