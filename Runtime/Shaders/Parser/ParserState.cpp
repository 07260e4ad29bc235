/*
 * Sets up the default render state and hands groups of fields from a nested block's state back to
 * the enclosing one. The constructor gives the parameters literal values, apart from the fog
 * distances, density and colour, which it binds to global properties by name. The Copy methods
 * take over just the fields of their kind of block, and InsertTagsKeepingExisting combines tags
 * with the first value winning.
 */
#include "Runtime/Shaders/Parser/ParserState.h"

#include "Runtime/GfxDevice/FastPropertyName.h"

namespace Tintforge
{
namespace
{
int PropertyID(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

StateColor BoundColor(int propertyID)
{
    // The zero channels are only placeholders: a propertyID other than -1 makes the whole colour
    // come from the property.
    StateColor color = MakeStateColor(0.0f, 0.0f, 0.0f, 0.0f);
    color.propertyID = propertyID;
    return color;
}
} // namespace

StateColor MakeStateColor(float r, float g, float b, float a)
{
    return StateColor{{MakeStateValue(r), MakeStateValue(g), MakeStateValue(b), MakeStateValue(a)}, -1};
}

ParserState::ParserState()
    : zTest(MakeStateValue(4)),
      zWrite(MakeStateValue(1)),
      alphaTest(MakeStateValue(0)),
      alphaTestRef(MakeStateValue(0)),
      shininess(MakeStateValue(0)),
      cullMode(MakeStateValue(2)),
      offsetFactor(MakeStateValue(0)),
      offsetUnits(MakeStateValue(0)),
      lighting(false),
      alphaToMask(MakeStateValue(0)),
      srcBlend(MakeStateValue(1)),
      destBlend(MakeStateValue(0)),
      srcBlendAlpha(MakeStateValue(1)),
      destBlendAlpha(MakeStateValue(0)),
      blendOp(MakeStateValue(0)),
      blendOpAlpha(MakeStateValue(0)),
      colorMask(MakeStateValue(15)),
      color(MakeStateColor(0, 0, 0, 1)),
      diffuse(MakeStateColor(0, 0, 0, 1)),
      ambient(MakeStateColor(0, 0, 0, 1)),
      specular(MakeStateColor(0, 0, 0, 1)),
      emission(MakeStateColor(0, 0, 0, 1)),
      separateSpecular(false),
      stencilReadMask(MakeStateValue(255)),
      stencilWriteMask(MakeStateValue(255)),
      stencilRef(MakeStateValue(0)),
      fogStart(MakeStateValue(0, PropertyID("orvex_FogStart"))),
      fogEnd(MakeStateValue(0, PropertyID("orvex_FogEnd"))),
      fogDensity(MakeStateValue(0, PropertyID("orvex_FogDensity"))),
      fogColor(BoundColor(PropertyID("orvex_FogColor"))),
      fogMode(-1),
      gpuProgramID(-1),
      colorMaterial(0),
      lod(0)
{
    // StateValue has no initialisers of its own and the list above leaves the stencil faces out,
    // so without this loop they would hold indeterminate values.
    for (ParserStencilFace& face : stencil)
        face = ParserStencilFace{MakeStateValue(0), MakeStateValue(0), MakeStateValue(0), MakeStateValue(8)};
}

// Overwrites all five fog fields, including those the block never set. As the block began as a
// copy of the enclosing state, those come back unchanged.
void ParserState::CopyFogFrom(const ParserState& block)
{
    fogStart = block.fogStart;
    fogEnd = block.fogEnd;
    fogDensity = block.fogDensity;
    fogColor = block.fogColor;
    fogMode = block.fogMode;
}

void ParserState::CopyMaterialFrom(const ParserState& block)
{
    diffuse = block.diffuse;
    ambient = block.ambient;
    specular = block.specular;
    emission = block.emission;
    shininess = block.shininess;
}

void ParserState::CopyStencilFrom(const ParserState& block)
{
    for (int face = 0; face < 3; ++face)
        stencil[face] = block.stencil[face];
    stencilReadMask = block.stencilReadMask;
    stencilWriteMask = block.stencilWriteMask;
    stencilRef = block.stencilRef;
}

void InsertTagsKeepingExisting(ParserTagMap& target, const ParserTagMap& block)
{
    // std::map::insert does nothing when the key exists, whereas operator[] would overwrite.
    // Target {5: 1} with block {5: 2, 6: 3} ends as {5: 1, 6: 3}.
    for (const auto& tag : block)
        target.insert(tag);
}
} // namespace Tintforge
