#pragma once

// The minigame controller as the level change sees it until minigames land: a
// manager whose object is destroyed at every level change.

#include "Game/Core/QZ_Manager.h"

class QZ_MiniGameController : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameController, QZ_Manager)
public:
    bool IsMinigameController() override;
};
