#pragma once

// What the profile tests share: a documents folder that outlives several
// starts of the game, file helpers, a record that uses every row of the save
// file, the comparison of two records, and a file layer that fails one chosen
// operation on one chosen file.

#include <memory>
#include <string>
#include <vector>

#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_Profile.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Host/ScriptRuntime/FileLayer.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace ProfileTesting
{
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The path of a file of Game/Tests/Fixtures.
std::string FixturePath(const std::string& name);
// The names of the files in the folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// Documents kept across starts of the game: each Start is a fresh start
// (the previous world goes first).
class ProfileFolder
{
public:
    GameTesting::GameWorld& Start();
    void Stop() { m_World.reset(); }
    GameTesting::GameWorld& World() { return *m_World; }
    QZ_ProfileManager& Profiles() { return *m_World->profile; }
    const std::string& Path() const { return m_Folder.Path(); }
    std::string Join(const std::string& name) const { return m_Folder.Join(name); }
    // The save file of the slot's copy (meta: slot -1), by its name in the folder.
    std::string ProfileFile(int slot, int copy) const;
    std::string MetaFile(int copy) const;

private:
    TestSupport::TempFolder m_Folder{"orvex-profiles"};
    std::unique_ptr<GameTesting::GameWorld> m_World;
};

// A value in every one of the profile document's rows: events (with the
// tutorials their colours need), cleared levels, pictures, minigames,
// trophies holding "<", "&", non-ASCII and one empty; the screen of the test
// world (1024 x 768, full screen).
void FillEveryRow(QZ_Profile& record, const std::string& name);
// The fields and sets that differ, one per line; empty when the records are equal.
std::string RecordDifferences(const QZ_Profile& a, const QZ_Profile& b);

// Fails the chosen operation ("open", "write", "fsync" or "rename") when it
// touches a path that ends in the chosen suffix (for rename, the target;
// for the others the temporary file written for it counts too).
class FailingFileLayer : public ScriptRuntime::FileLayer
{
public:
    FailingFileLayer(std::string operation, std::string pathSuffix, int error);
    ~FailingFileLayer() override;
    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Write(int fd, const void* data, size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const char* from, const char* to) override;
    int Failures() const { return m_Failures; }

private:
    bool Matches(const std::string& path) const;
    std::string m_Operation;
    std::string m_Suffix;
    int m_Error;
    int m_Failures = 0;
    std::vector<std::pair<int, std::string>> m_Open; // descriptors and their paths
};
} // namespace ProfileTesting
