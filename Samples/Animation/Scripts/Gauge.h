#pragma once

// A behaviour with one animated field: the Walker's clips drive "level"
// through a float curve (path "Body", class 114 with this script, attribute
// "level"), as they drive the body's position. Any serialized float or bool
// of a script, or of an engine component, can be animated so.

#include "ScriptAPI/MonoBehaviour.h"

namespace Samples
{
class Gauge : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Gauge, OrvexEngine::MonoBehaviour)
public:
    float level;

    void ScriptConstructor() { level = 0.0f; }
};
} // namespace Samples
