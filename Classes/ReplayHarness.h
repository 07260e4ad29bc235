#pragma once

// The engine side of a replayed or recorded run (the player's --replay,
// --state-out, --trace-out and --record): the random seed, the system
// language the scripts see, a fresh sandbox for the persistent data, and the
// state and trace files the game writes, reached by its script class's name.

#include <cstdint>
#include <string>

namespace ReplayHarness
{
// The replay's seed for the scripts' random generator.
void SeedRandom(uint32_t seed);
// Level loads finish in the frame after they were asked for.
void MakeLoadingRepeatable();
// A seed for a recording: different per run, written into the recording.
uint32_t FreshSeed();
// The system language scripts read (a name of OrvexEngine.SystemLanguage);
// false for a name that is none.
bool SetSystemLanguage(const std::string& name);
// The name of the language the system reports.
std::string SystemLanguageName();

// A new empty folder for the run's Documents and Caches, deleted with
// everything in it when the sandbox goes.
class Sandbox
{
public:
    Sandbox() = default;
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();
    // False with the reason.
    bool Make(std::string& error);
    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
};

// The game's trace lines go to the file from now on; false when the game has
// no trace or the file cannot be written.
bool StartGameTrace(const std::string& path);
void EndGameTrace();
// The texts the game shows now into the file (QZ_ReplayState's list); false
// when it could not be written.
bool WriteShownTexts(const std::string& path);
// The game's state into the file; false when it could not be written.
bool WriteGameState(const std::string& path);
// How the run ended into the file (the game's end state, then the digest of
// the last frame's pixels read back from `picture`, when there is one), and a
// few lines for a person in `summary`; false with the reason.
bool WriteEndState(const std::string& path, const std::string& picture, std::string& summary, std::string& error);
// 64-bit FNV-1a of the picture's RGBA pixels, bottom row first, as 16 hex
// digits; false with the reason when the file is no PNG picture.
bool DigestPicturePixels(const std::string& picture, std::string& digest, std::string& error);
} // namespace ReplayHarness
