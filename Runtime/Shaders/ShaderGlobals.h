#pragma once

// Process-wide objects of the shader runtime: the global property sheet, the
// six default texture slots, the tag table, the global maximum LOD and the
// current shader name (the first "%s" of shader console messages). All of it
// is used on the main thread.

#include <string>

namespace Tintforge
{
class PropertySheet;
class TexEnv;

// Created by Initialize, released by Cleanup; null outside that span.
extern PropertySheet* GlobalPropertySheet;
// Six slots indexed by texture dimension 0-5; null outside Initialize/Cleanup.
extern TexEnv* DefaultTexEnvs;

void Initialize();
void Cleanup();
// Property names, tags and keywords; also run at exit from the engine's
// cleanup table.
void CleanupNamesAndTags();

// Tag names and tag values share one table and id space. Texts compare with
// ASCII letters folded to lower case; the first spelling entered is kept.
int GetShaderTagID(const std::string& text);
// Forgets every tag text; ids handed out before mean nothing afterwards.
void CleanupShaderTags();
// "<unknown tag>" for an id never handed out.
const std::string& GetShaderTagName(int id);

int GetGlobalMaximumShaderLOD();

const std::string& GetCurrentShaderName();
void SetCurrentShaderName(const std::string& name);

// The default slot of a dimension (the runtime's, or a stand-in before
// Initialize so look-ups always have a slot to return).
TexEnv& GetDefaultTexEnv(int dimension);
} // namespace Tintforge
