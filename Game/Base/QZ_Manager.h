#pragma once

// Base of the game's managers: components on persistent objects made by the
// boot and level loaders. A manager does no frame work until it is started.

#include "ScriptAPI/MonoBehaviour.h"

class QZ_Manager : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Manager, OrvexEngine::MonoBehaviour)
public:
    bool canStartUpdating;

    // Every derived Initialize calls this first: frame work off.
    virtual void Initialize();
    // Frame work on.
    virtual void StartUpdating();
    virtual bool IsMinigameController();
    bool CanStartUpdating() const { return canStartUpdating; }
};
