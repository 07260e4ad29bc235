#pragma once

// The Devuradidu runner's Void: started by the runner's logic a few seconds
// into the intro, it eats the screen once the runner has died, whatever the
// level's own player does.

#include "Game/Creatures/QZ_LogicVoid.h"

class QZ_LogicPlayerDevuradidu;

class QZ_LogicVoidSpriteDevuradidu : public QZ_LogicVoidSprite
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVoidSpriteDevuradidu, QZ_LogicVoidSprite)
public:
    ScriptRuntime::Ref<QZ_LogicPlayerDevuradidu> devuradidu;

    ~QZ_LogicVoidSpriteDevuradidu() override;
    void Initialize() override;
    void Reset() override;
    // True exactly while the runner is dead; without a runner the Void holds.
    bool ChangeToVoidEatScreenState() override;
};
