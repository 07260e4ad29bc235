#pragma once

// A static reference field of a script class, as an accessor of the same
// name. Its slot is never destroyed: a script object released during static
// destruction would outlive the runtime's per-thread state.
//
//   class GUI { ORVEX_SCRIPT_STATIC_REF(GUISkin, s_Skin) };   // GUI::s_Skin() = skin;

#include "Host/ScriptRuntime/Object.h"

#define ORVEX_SCRIPT_STATIC_REF(Type, name)                                                                            \
    static ::ScriptRuntime::Ref<Type>& name()                                                                          \
    {                                                                                                                  \
        static ::ScriptRuntime::Ref<Type>* const slot = new ::ScriptRuntime::Ref<Type>();                              \
        return *slot;                                                                                                  \
    }
