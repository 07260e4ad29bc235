#pragma once

// Whether pixels may be read back from the screen. Once a texture whose
// pixels may not be read (a download without cross-domain authorisation) has
// gone to the device, the screen may show those pixels, and reading it would
// hand them to scripts: the permission is withdrawn for the rest of the run.
// Main thread.

bool IsScreenReadAllowed();
void WithdrawScreenReadPermission();
// Back to allowed (engine restart, tests).
void ResetScreenReadPermission();
