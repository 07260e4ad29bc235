#pragma once
// The script runtime's public surface in one include.

#include "Host/ScriptRuntime/Boxing.h"
#include "Host/ScriptRuntime/Class.h"
#include "Host/ScriptRuntime/ClassRegistration.h"
#include "Host/ScriptRuntime/Collector.h"
#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/Enumerator.h"
#include "Host/ScriptRuntime/GCHandle.h"
#include "Host/ScriptRuntime/InternalCalls.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedList.h"
#include "Host/ScriptRuntime/ManagedString.h"
#include "Host/ScriptRuntime/Object.h"
#include "Host/ScriptRuntime/Runtime.h"
#include "Host/ScriptRuntime/ThreadAttach.h"
