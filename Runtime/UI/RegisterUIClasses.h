#pragma once

// Class callbacks of the native UI classes (rect transforms, canvas groups).
void RegisterUIClassCallbacks();
