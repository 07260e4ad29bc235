#pragma once

// A paint mesh object; the game core only tests for its presence on a root.

#include "ScriptAPI/MonoBehaviour.h"

class QZ_Paint : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Paint, OrvexEngine::MonoBehaviour)
};
