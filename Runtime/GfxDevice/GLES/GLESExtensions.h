#pragma once

// Whether the current context lists an extension. The extension string is
// read once through the active GL table and kept for the process (a context
// that gives none is asked again next time); the graphics reset forgets it.

bool IsGLExtensionSupported(const char* name);
void ResetGLExtensionCache();
