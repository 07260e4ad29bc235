#pragma once

// Culling one camera against the scene: preparing its CullResults and
// filling them with the visible renderers.

#include "Runtime/Camera/CullResults.h"

struct CameraCullingParameters;

void PrepareCullResults(const CameraCullingParameters& parameters, int renderPath, CullResults& results);
void CullScene(CullResults& results);
// Whether the plane cull may take its AVX2 build on a processor with AVX2
// (allowed by default; both builds keep and write the same nodes).
void AllowPlaneCullAvx2(bool allowed);
