#pragma once

// What 2D physics asks of the player: the time manager's clocks. Installed by
// engine initialisation, removed by its cleanup.

#include "Runtime/Physics2D/Physics2DHost.h"

class PlayerPhysics2DHost : public IPhysics2DHost
{
public:
    float GetFixedDeltaTime() override;
    double GetCurTime() override;
    double GetFixedTime() override;
    float GetInvDeltaTime() override;
};
