#pragma once

// Where the shader layer finds the engine's built-in shaders (the error and
// clear shaders, ...): the player installs a source backed by the built-in
// resource manager; tests install their own. Without a source there are none.

class Shader;

typedef Shader* (*BuiltinShaderSource)(const char* name);
void SetBuiltinShaderSource(BuiltinShaderSource source);
BuiltinShaderSource GetBuiltinShaderSource();

// A hidden built-in shader: by its shader name through the script mapper
// first, then by its resource name from the built-in source; null if neither.
Shader* FindBuiltinShader(const char* shaderName, const char* resourceName);

// Hands the full-screen clear the built-in "Internal-Clear.shader": pass n of
// its active subshader clears the buffers of flags n.
void InstallInternalClearShader();
