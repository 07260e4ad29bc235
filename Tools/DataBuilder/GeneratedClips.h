#pragma once

// Sound clips a description asks for by kind instead of giving their bytes:
//
//   { "class": "AudioClip", "name": "Hum", "generated": "tone 220 2.5" }
//     a sine of 220 Hz lasting 2.5 s at half of full scale, stored as a
//     16-bit mono WAV file at 44100 Hz, 2D, decoded when loaded. The
//     frequency lies between 20 and 20000 Hz, the length between 0.01 and 60 s.
//     "tone 300+6000 2" sounds up to eight frequencies together, sharing the
//     same peak.
//
// Other fields of the object still apply on top ("m_Name", "m_3D", "m_Stream").

#include <string>

class Object;

namespace DataBuilder
{
// A new clip of the named kind, or null (with the reason) for a kind it does
// not know. The caller destroys it.
Object* CreateGeneratedClip(const std::string& kind, std::string& error);
} // namespace DataBuilder
