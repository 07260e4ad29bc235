#pragma once

// The shaders the terrain engine draws with, found by name: a game's own
// first (the script mapper, which graphics settings fill), then the built-in
// resources, which hold each of them under the name the terrain asks for,
// so a terrain draws without any set-up. What is missing is named in one
// error; "Diffuse" stands in for it.

#include <string>
#include <vector>

class Shader;

Shader* FindTerrainShader(const char* name);
void ReportMissingTerrainShaders(const std::vector<std::string>& names);
