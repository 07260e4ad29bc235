#pragma once

// Class callbacks of the text area's engine classes (fonts, text meshes, sprites, the
// legacy GUI elements and layer).
void RegisterTextClassCallbacks();
