#pragma once

// The elements that cover the bands beside the game picture when the screen
// has another aspect: a textured element sized by its own transform on a
// layer of its own, and an overlay whose material draws a band over the left
// or right border area, following the camera between screens.

#include "Game/Widgets/QZ_HudElementTextured.h"

class QZ_GameCamera;
class QZ_ScreenManager;

class QZ_HudBlackBorder : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBlackBorder, QZ_HudElementTextured)
public:
    // Sized by its transform: the scale stays as the configuration sets it.
    void ScriptConstructor() { fixedScale = false; }
    void Initialize() override;
    void SetPosition() override;
};

class QZ_HudBlackBorderDistorsion : public QZ_HudBlackBorder
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBlackBorderDistorsion, QZ_HudBlackBorder)
public:
    bool isReverse; // the band on the side of texture coordinate 0
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    float transitionStart; // fractions of the border area
    float transitionEnd;

    ~QZ_HudBlackBorderDistorsion() override;
    void ScriptConstructor();
    void Initialize() override;
    void ApplyHudElementEffects() override;
    // The band's (start, end) in texture coordinates across the screen width.
    OrvexEngine::Vector2 CalculateBand();
};
