#pragma once

// The game audio's own names: resource paths of clips, songs and the
// handler prefab, the song set's suffix, and the TV mode's effects. Voices
// folders belong to the text manager (Game/Presentation/QZ_TextManager.h).

namespace AudioTexts
{
// The prefab of one pooled source handler: an AudioSource and a QZ_AudioSourceHandler on its root.
inline constexpr const char* kHandlerPrefab = "Audio/AudioSourceHandler";
// Effects and songs: this prefix and the clip name, spaces as underscores.
inline constexpr const char* kClipPrefix = "Audio/Clips/";
// Song objects: this prefix and the song name.
inline constexpr const char* kSongPrefix = "Audio/Songs/";
// Appended to a song's name in the new set; exactly two characters.
inline constexpr const char* kNewSongsSuffix = "_N";
// Between a voice's folder and its clip name, and between the folder's parts.
inline constexpr char kVoiceSeparator = '/';
inline constexpr char kVoiceFolderSeparator = '/';
// In the no-TV mode these effects never start from an object of this name.
inline constexpr const char* kTVModeObject = "TVScreen";
inline constexpr const char* kTVModeClips[4] = {"TVStatic", "TVHum", "TVSwitchOn", "TVSwitchOff"};
} // namespace AudioTexts
