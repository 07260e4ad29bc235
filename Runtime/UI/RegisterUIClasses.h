#pragma once

// Class callbacks of the native UI classes.
void RegisterUIClassCallbacks();
