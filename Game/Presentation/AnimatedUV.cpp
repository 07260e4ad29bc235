#include "Game/Presentation/AnimatedUV.h"

#include "Game/Core/GameRegistration.h"

ORVEX_SCRIPT_CLASS(AnimatedUV, GameRegistration::kModule, "", "AnimatedUV")
{
    using namespace GameRegistration;
    c.Field("isInitialized", &AnimatedUV::isInitialized, kRuntime);
    c.Method<&AnimatedUV::Initialize>("Initialize");
}
