#pragma once

// The engine's fixed start-up and shutdown sequences, the destruction of a
// replaced level's objects, and two small platform facts (the runtime platform
// and the UTF-8 / UTF-16 conversions of the script string bridge). Subsystems
// outside this build are reached through their module interfaces
// (ModuleInterfaces/). Main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Object;

// Hands every class of the build to the class registry (before the tables are
// built): the start-up list, then RegisterEngineModuleClasses.
void RegisterAllEngineClasses();
// Every module's whole class list (docs/engine-classes.md).
void RegisterEngineModuleClasses();

bool InitializeEngineNoGraphics();
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();
void CleanupEngine();

// Destroys every object; with keepDontSave the objects flagged do-not-save
// (hide flag 4) survive, except script behaviours, scripts and asset bundles.
void CleanupAllObjects(bool keepDontSave);

// Live game objects that are neither persistent nor flagged do-not-save.
void CollectSceneGameObjectIDs(std::vector<int>& outIDs);
// Destroys the scene's hierarchies from their roots, then the level managers;
// prints "UnloadTime".
void DestroyWorldObjects();

// The native side of "OrvexEngine.Resources::GetBuiltinResource": the built-in
// resource of the type's native class at the path, as a script object of that
// type (or derived), else null. An empty path raises "Invalid path".
ScriptingObjectPtr GetBuiltinResourceOfScriptType(ScriptingObjectPtr scriptType, const std::string& path);

// The running platform reported to scripts (the device player).
int GetRuntimePlatform();

// Lenient conversions of the script string bridge. UTF-8 -> UTF-16 fails (output
// length 0) on an ill-formed sequence and stops quietly at a cut-off one; the
// target holds at least `sourceLength` units. UTF-16 -> UTF-8 always succeeds;
// the target holds at least 4 bytes per unit.
bool ConvertUTF8ToUTF16(const char* source, size_t sourceLength, uint16_t* target, size_t& outLength);
bool ConvertUTF16ToUTF8(const uint16_t* source, size_t sourceLength, char* target, size_t& outLength);
