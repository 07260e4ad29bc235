#pragma once

// Frees every engine object nothing needs any more: mark from the roots, the
// global managers and (when asked) the script runtime's live objects, destroy
// the rest, then close the files that no longer hold a loaded object. Prints
// its statistics to the console. Main thread; no other thread may create
// objects meanwhile.

// Whether the collector marks a class without following its references
// (exact class ids, not derivation).
bool IsAssetGCLeafClass(int classID);

void GarbageCollectSharedAssets(bool includeScriptReferences);
