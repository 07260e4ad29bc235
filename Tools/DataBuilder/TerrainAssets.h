#pragma once

// Terrain data in a data-folder description. A TerrainData is described by
// its type-tree fields like any object; the heights are given in
// "m_Heightmap" ("m_Heights", "m_Width", "m_Height", "m_Levels", "m_Scale"),
// and the builder computes what derives from them, each patch's height error
// ("m_PrecomputedError") and height range ("m_MinMaxPatchHeights"), as the
// terrain's own patch code does: values given for those two are replaced.
// Data the player would refuse as damaged (sizes that disagree with the
// samples, levels out of range, detail patches that do not fit their count)
// is refused here, with the player's own reason.

#include <string>

#include "Tools/DataBuilder/TypeTreeValue.h"

namespace DataBuilder
{
// Completes the terrain data's derived arrays. False with the field at fault
// and the reason when the player would refuse the data.
bool PrepareTerrainData(Value& value, std::string& field, std::string& error);
} // namespace DataBuilder
