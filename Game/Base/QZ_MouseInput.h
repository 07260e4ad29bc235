#pragma once

// What the paint cursor and the brush ask of the input manager: where the
// mouse points in the world, this frame and the last. Declared here, below
// everything, and answered by the input manager, so the terrain's cursor
// follows the mouse without including the input.

#include "Game/Base/QZ_Manager.h"
#include "ScriptAPI/MathTypes.h"

class QZ_MouseInput : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_MouseInput, QZ_Manager)
public:
    ~QZ_MouseInput() override;

    virtual OrvexEngine::Vector3 GetWorldMousePosition() const = 0;
    virtual OrvexEngine::Vector3 GetLastWorldMousePosition() const = 0;
};
