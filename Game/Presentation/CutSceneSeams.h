#pragma once

// The cut scene as the HUD's skip button uses it until the cut scenes land: a
// logic object whose skip request is only recorded.

#include "Game/Core/QZ_Logic.h"

class QZ_CutScene : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_CutScene, QZ_Logic)
public:
    bool skip; // a skip was asked for

    // Asks for the cut scene to be skipped.
    virtual void Skip();
};
