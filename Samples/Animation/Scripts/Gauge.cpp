#include "Samples/Animation/Scripts/Gauge.h"

ORVEX_SCRIPT_CLASS(AnimationSample::Gauge, "Assembly-CSharp.dll", "", "Gauge")
{
    using AnimationSample::Gauge;
    c.Constructor(&Gauge::ScriptConstructor);
    c.Field("level", &Gauge::level);
}
