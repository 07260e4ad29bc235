#pragma once

// Sound clips in a data-folder description, checked the way the player reads
// them: the clip's stored bytes go through a real clip's read, so a clip the
// player would refuse (a read that stops short of the bytes, or a clip that
// asks to stream from a resource file, which the builder does not write) is
// refused here with the reason instead of loading silent.

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
// False with the reason when the player could not read the clip's bytes.
bool CheckAudioClip(const std::vector<uint8_t>& bytes, std::string& error);
} // namespace DataBuilder
