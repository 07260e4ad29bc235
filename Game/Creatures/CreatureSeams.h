#pragma once

// The creatures and mechanisms the level objects and the achievement
// conditions name, as they use them until the creatures land: logic objects
// whose state and way of dying are set from outside (nothing drives them
// yet), the kill and suction areas' trigger bodies (the colour checker and the
// coconut rain have their own files). The guiding particles are the tutorials'.

#include "Game/Core/QZ_GodLight.h"
#include "Game/Core/QZ_Logic.h"
#include "Game/Creatures/QZ_ColorChecker.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Presentation/QZ_TutorialParticles.h"

class QZ_Physics;
class QZ_PhysicsTrigger;
