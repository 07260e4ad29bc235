#pragma once

// The material animator as the level objects use it until the effects land:
// it turns its object about z at `speed` degrees per second while
// `rotateZ` is set, and fades its material's alpha in (GIVEALPHA, over
// timeToReachTot seconds) or out (ELIMINATEALPHA, from timeToFade of
// timeToFadeTot seconds); SETCOLOR applies `setColor` once.

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class AnimatedUV : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AnimatedUV, OrvexEngine::MonoBehaviour)
public:
    float speed; // degrees per second about z
    bool rotateZ;
    bool GIVEALPHA;
    bool ELIMINATEALPHA;
    bool SETCOLOR;
    float timeToReach; // seconds left of the fade in
    float timeToFade;  // seconds left of the fade out
    float timeToReachTot;
    float timeToFadeTot;
    OrvexEngine::Color setColor;
    float alpha; // the last alpha given to the material

    ~AnimatedUV() override;
    void ScriptConstructor();
    // A background's set-up call; the animation needs nothing before its first update.
    void Initialize() {}
    void Update();
};
