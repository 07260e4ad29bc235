/*
 * Registers Gauge's constructor and its level field with the script runtime.
 */
#include "Samples/Animation/Scripts/Gauge.h"

ORVEX_SCRIPT_CLASS(Samples::Gauge, "Assembly-CSharp.dll", "Samples", "Gauge")
{
    using Samples::Gauge;
    c.Constructor(&Gauge::ScriptConstructor);
    c.Field("level", &Gauge::level);
}
