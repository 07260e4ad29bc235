#pragma once

// Moves on whenever a class is registered, the derivation matrix is rebuilt or
// the registry goes: tables built from class names and derivation compare it
// with the value they were built at to see that they are stale.

#include <cstdint>

uint32_t GetClassRegistrationEpoch();
