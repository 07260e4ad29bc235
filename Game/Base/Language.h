#pragma once

// The languages the texts come in, as the profile stores them and the text
// manager chooses among them.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

enum class Language : int32_t
{
    English = 0,
    Spanish = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Catalan = 5,
    Internet = 6,
    Russian = 7,
    Polish = 8,
    Japanese = 9,
    Chinese = 10,
    Korean = 11,
    Galician = 12,
    Error = 13,
};
ORVEX_SCRIPT_ENUM(Language, "Assembly-CSharp.dll", "", "Language")
