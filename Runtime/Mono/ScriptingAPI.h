#pragma once

// The scripting facade: the one narrow set of operations through which engine
// code touches managed objects, strings, arrays, classes, methods, fields,
// handles, threads and the collector. Most of it needs only the script runtime
// and lives below the object layer (Facade/ScriptingFacade.h); the calls here
// also use the script manager.
//
//   ScriptingClassPtr klass = ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", "Texture2D");
//   ScriptingObjectRef obj = ScriptingObjectNew(klass);          // zeroed, no constructor yet
//   ScriptingObjectSetInstanceID(obj.Get(), native->GetInstanceID());
//   ScriptingObjectSetNativeObject(obj.Get(), native);
//   ScriptingObjectRunDefaultConstructor(obj.Get());             // later, or never
//   ScriptingGCHandle h = ScriptingGCHandleNew(obj.Get(), false); // keeps it alive until freed
//
// Main thread unless a line says otherwise.

#include "Runtime/Mono/Facade/ScriptingFacade.h"

// Runs the class chain's default constructors; a thrown exception is logged
// (instance id 0) and swallowed.
void ScriptingObjectRunDefaultConstructor(ScriptingObjectPtr object);

// Searches the core library, then every loaded assembly image of the script
// manager in load order (every registered module when no manager exists yet);
// the assembly name is not used for the search.
ScriptingClassPtr ScriptingClassFromName(const char* assemblyName, const char* nameSpace, const char* name);

// The runtime's one domain; a token handed to native threads, never null once started.
void* ScriptingGetDomain();
