#pragma once

// The GUI's process-wide copy buffer (empty at start). It does not reach the
// desktop clipboard. Main thread only.

#include <string>

std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);
