#pragma once

// The render state a block of shader text sets up, as parsed: every field
// either a literal or bound to a material property whose value is read at
// draw time. Blocks (category, subshader, pass, fog, material, stencil) work
// on a copy of the enclosing state, so a command never reaches back out.

#include <map>
#include <string>

#include "Runtime/Shaders/Parser/ParserChannelBindings.h"

namespace Tintforge
{
// A state parameter: the literal `value`, unless `propertyID` (a
// FastPropertyName id) is not -1, in which case that property's float is used.
struct StateValue
{
    float value;
    int propertyID;
};

inline StateValue MakeStateValue(float value, int propertyID = -1)
{
    return StateValue{value, propertyID};
}

// Four channels, each a StateValue; a whole-colour property id (not -1)
// means the colour comes from that property instead.
struct StateColor
{
    StateValue channels[4];
    int propertyID;
};

StateColor MakeStateColor(float r, float g, float b, float a);

// Tag-name id to tag-value id (ids of GetShaderTagID).
typedef std::map<int, int> ParserTagMap;

// The 15 stencil fields; faces: 0 both (general), 1 front, 2 back.
struct ParserStencilFace
{
    StateValue pass;
    StateValue fail;
    StateValue zFail;
    StateValue comp;
};

struct ParserState
{
    std::string name;
    StateValue zTest;
    StateValue zWrite;
    StateValue alphaTest;
    StateValue alphaTestRef;
    StateValue shininess;
    StateValue cullMode;
    StateValue offsetFactor;
    StateValue offsetUnits;
    bool lighting;
    StateValue alphaToMask;
    StateValue srcBlend;
    StateValue destBlend;
    StateValue srcBlendAlpha;
    StateValue destBlendAlpha;
    StateValue blendOp;
    StateValue blendOpAlpha;
    StateValue colorMask;
    StateColor color;
    StateColor diffuse;
    StateColor ambient;
    StateColor specular;
    StateColor emission;
    bool separateSpecular;
    ParserStencilFace stencil[3];
    StateValue stencilReadMask;
    StateValue stencilWriteMask;
    StateValue stencilRef;
    StateValue fogStart;
    StateValue fogEnd;
    StateValue fogDensity;
    StateColor fogColor;
    int fogMode;
    int gpuProgramID;
    int colorMaterial;
    ParserChannelBindings channels;
    ParserTagMap tags;
    int lod;

    // The defaults of a pass with no state commands; interns the global fog
    // property names.
    ParserState();

    // What a "fog", "material" or "stencil" block hands back to its
    // enclosing block when it closes.
    void CopyFogFrom(const ParserState& block);
    void CopyMaterialFrom(const ParserState& block);
    void CopyStencilFrom(const ParserState& block);
};

// Inserts each pair of `block` whose name `target` does not hold yet: a tag
// set by an enclosing block, or earlier, keeps its first value.
void InsertTagsKeepingExisting(ParserTagMap& target, const ParserTagMap& block);
} // namespace Tintforge
