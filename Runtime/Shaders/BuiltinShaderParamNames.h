#pragma once

// The fixed vocabulary of built-in shader parameters: per-draw instance
// matrices and the instance vector, the device-wide vectors, matrices and
// default textures. A name's index is its row in declaration order; aliases
// give the index of the row they stand for. The device keeps one value per
// index (BuiltinShaderParamValues); property-name interning asks here whether
// a text is built in.
//
// The lookup tables are built on first use and freed by
// CleanupBuiltinShaderParamNames (a later lookup builds them again).

enum BuiltinShaderParamCounts
{
    kShaderInstanceMatrixCount = 15,
    kShaderInstanceVectorCount = 1,
    kShaderVecCount = 118,
    kShaderMatCount = 15,
    kShaderTexEnvCount = 14,
};

// Rows of the vector table that other code addresses directly.
enum BuiltinShaderVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecTime = 63,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd = 74,
    kShaderVecFogDensity = 75,
    kShaderVecFogColor = 76,
    kShaderVecWhiteTexelSize = 85,
};

const char* GetBuiltinInstanceMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// Each returns true and the row index when the whole text is a name (or an
// alias) of that table.
bool IsBuiltinInstanceMatrixParam(const char* name, int* index);
bool IsBuiltinInstanceVectorParam(const char* name, int* index);
bool IsBuiltinVectorParam(const char* name, int* index);
bool IsBuiltinMatrixParam(const char* name, int* index);
bool IsBuiltinTexEnvParam(const char* name, int* index);

void BuildBuiltinParamNameTables();
void CleanupBuiltinShaderParamNames();

// Vertex semantic name ("VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1",
// "TANGENT", exact case) to vertex channel 0-5; -1 for any other text.
int GetVertexChannelFromSemantic(const char* name);
