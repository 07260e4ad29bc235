#pragma once

// Culling one camera against the scene: preparing its CullResults and
// filling them with the visible renderers.

#include "Runtime/Camera/CullResults.h"

struct CameraCullingParameters;

void PrepareCullResults(const CameraCullingParameters& parameters, int renderPath, CullResults& results);
void CullScene(CullResults& results);
