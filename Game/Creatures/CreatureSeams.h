#pragma once

// The creatures and mechanisms the level objects and the achievement
// conditions name, as they use them until the creatures land: logic objects
// whose state and way of dying are set from outside (nothing drives them
// yet), the kill and suction areas' trigger bodies (the colour checker and the
// coconut rain have their own files).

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

class QZ_Physics;
class QZ_PhysicsTrigger;

// The guiding particles of a paint tutorial, as the paint hints use them
// until the tutorials land: shown or hidden, and painted once every colour
// checker among its direct children is.
class QZ_TutorialParticles : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_TutorialParticles, QZ_Logic)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_ColorChecker>>> colorCheckers;
    bool isHided;

    void Initialize() override;
    void Reset() override;
    void Show();
    void Hide();
    bool IsHided() const { return isHided; }
    bool IsPaintedOfRightColor();
    void StartCheckingColorCheckers();
    void StopCheckingColorCheckers();
};
