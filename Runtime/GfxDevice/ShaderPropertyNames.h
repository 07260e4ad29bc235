#pragma once

// Interned shader property names. Built-in names get their tagged ids
// (BuiltinShaderParams.h); every other name gets the next free id from 0, and
// the same name always gives the same id for the life of the process. The
// shader runtime's name type interns through here. Any thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The id of name; -1 for a null or empty name.
ShaderPropertyID InternShaderPropertyName(const char* name);
// The text of an id: a built-in or interned name, "<noninit>" for an id no
// name was given.
const char* GetShaderPropertyName(ShaderPropertyID id);
