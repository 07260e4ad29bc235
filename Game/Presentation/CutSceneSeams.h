#pragma once

// The cut scene as the HUD's skip button reaches it.

#include "Game/Presentation/QZ_CutScene.h"
