#pragma once

// The glow of a street light, flickering by small random changes of its alpha.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_Streetlight : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_Streetlight, QZ_Logic)
public:
    float timeBetweenRays; // level data, not read
    bool changing;         // level data: the glow flickers
    OrvexEngine::Color proofColor;

    ~QZ_Streetlight() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
};
