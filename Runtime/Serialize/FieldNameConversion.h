#pragma once

// Process-wide registry of renamed fields: (class name, new field name) ->
// the old names the field had. Names are kept as the callers' pointers, so
// they must be literals (or otherwise live until CleanupFieldNameConversions).

#include <set>

void RegisterFieldNameConversion(const char* className, const char* oldName, const char* newName);
// The old names of (class, new name); null when none were registered.
const std::set<const char*, bool (*)(const char*, const char*)>* GetFieldNameConversions(const char* className,
                                                                                         const char* newName);
// Start-up creates the registry lazily; shutdown releases it here.
void CleanupFieldNameConversions();
