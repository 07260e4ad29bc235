#pragma once

// What a replay of the game leaves behind, for the shell's replay harness,
// which reaches these static methods by name: the game's state as canonical
// text (frames, game state, level, the world manager's level fields, every
// logic object in registry order, the player's body, the terrains' code maps,
// the save files, then a digest of all of it; floats as their exact bits),
// and the game's trace written to a file as it happens.

#include <string>

#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_ReplayState : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_ReplayState, ScriptRuntime::Object)
public:
    // The state as text (each line ends with a line feed).
    static std::string DescribeState();
    // False (with a logged error) when the file cannot be written.
    static bool WriteState(ScriptRuntime::Ref<ScriptRuntime::String> path);
    // Every later trace line goes to the file (replacing it), after the number
    // of the engine frame it happened in; false when it cannot be opened.
    static bool TraceTo(ScriptRuntime::Ref<ScriptRuntime::String> path);
    // Flushes and closes the trace file.
    static void EndTrace();
    // How the run ended, for a person and for golden files: the level being
    // played, whether a level was finished (and which), the checkpoints reached,
    // the touch paint strokes (as the run noted them: ReplayNotes) and each read terrain's paint cells by colour,
    // the score, and each save file's bytes.
    static std::string DescribeEndState();
    // Saves what is waiting to be saved, as quitting does, then writes the
    // end state; false (with a logged error) when the file cannot be written.
    static bool WriteEndState(ScriptRuntime::Ref<ScriptRuntime::String> path);
    // The texts on screen now, one a line: the box their glyphs fill in the
    // game camera's pixels (from the top left), their colour as drawn (the
    // material's times the mesh's, 0..255 with alpha) and the text; texts
    // switched off, fully transparent or off the screen are left out. False
    // (with a logged error) when the file cannot be written.
    static bool WriteShownTexts(ScriptRuntime::Ref<ScriptRuntime::String> path);
};

namespace Game
{
// 64-bit FNV-1a of the bytes, as 16 hex digits: the state file's own digest.
std::string DigestOf(const std::string& bytes);
} // namespace Game
