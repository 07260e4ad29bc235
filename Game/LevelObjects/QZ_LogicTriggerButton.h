#pragma once

// A pressure button: a trigger that swaps its mesh while a body presses it.

#include "Game/LevelObjects/QZ_LogicTriggers.h"

namespace OrvexEngine
{
class Mesh;
class MeshFilter;
} // namespace OrvexEngine

class QZ_LogicTriggerButton : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTriggerButton, QZ_LogicTrigger)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> mfilterActivated;    // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> mfilterDisactivated; // level data
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> thisMFilter;   // level data

    ~QZ_LogicTriggerButton() override;
    // Also vibrates when the player is one of the pressing bodies.
    void OnActivated() override;
    void OnDisactivated() override;
    void DoRambleIfBorn();
};
