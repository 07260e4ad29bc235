#pragma once

// Every class the minigame controller keeps a reference to, complete: a
// minigame logic's source includes this, as its registration and destructor
// release those references.

#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_ProfileProgress.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Mesh.h"
