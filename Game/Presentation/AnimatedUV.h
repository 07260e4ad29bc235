#pragma once

// The optional material animation of a background, as the HUD uses it until
// the presentation's effects land: it is initialised and nothing else.

#include "ScriptAPI/MonoBehaviour.h"

class AnimatedUV : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AnimatedUV, OrvexEngine::MonoBehaviour)
public:
    bool isInitialized;
    void Initialize() { isInitialized = true; }
};
