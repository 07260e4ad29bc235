#pragma once

// The 27 reverb property rows shared by the reverb zone and the reverb
// filter: row 0 turns the reverb off, rows 1 to 26 are the environments
// generic, padded cell, room, bathroom, living room, stone room, auditorium,
// concert hall, cave, arena, hangar, carpetted hallway, hallway, stone
// corridor, alley, forest, city, mountains, quarry, plain, parking lot, sewer
// pipe, underwater, drugged, dizzy and psychotic.

#include "Host/SoundEngine/SoundEngine.h"

inline constexpr int kReverbPresetCount = 27;
// The value written for "the zone's own fields".
inline constexpr int kReverbPresetUser = 27;

const SoundEngine::ReverbProperties& GetReverbPreset(int preset);
