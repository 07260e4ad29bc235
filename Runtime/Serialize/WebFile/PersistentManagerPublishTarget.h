#pragma once

// Makes the serialized files of a download loadable: each complete file of a
// web stream is opened by the process's persistent manager as an in-memory
// file.
//
// The target copies a file's bytes before handing them over. The loader's
// blocks die with the loader, but the persistent manager keeps a memory file
// open until it is unloaded by name, so borrowed blocks would be read after
// they were freed. The copies live until Unload, or until the target goes.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Serialize/WebFile/WebStreamLoader.h"

class PersistentManagerPublishTarget : public WebStreamPublishTarget
{
public:
    PersistentManagerPublishTarget() = default;
    // Unloads every file it opened from the persistent manager, then frees the copies.
    ~PersistentManagerPublishTarget() override;
    PersistentManagerPublishTarget(const PersistentManagerPublishTarget&) = delete;
    PersistentManagerPublishTarget& operator=(const PersistentManagerPublishTarget&) = delete;

    // The persistent manager's lock (recursive): taken around a loader's
    // publishing, before the stream's mutex.
    void Lock() override;
    void Unlock() override;
    bool IsStreamLoaded(const std::string& name) override;
    // Copies [start, end) of the blocks and opens the copy under the name. A
    // range whose blocks are not all there is left for a later call; a file the
    // manager refused (already reported by it) is not tried again.
    void LoadFromMemory(const std::string& name, const WebStreamBlocks& blocks, uint32_t start, uint32_t end) override;

    // Closes the file in the persistent manager and frees its copy; nothing
    // for a name this target did not open.
    void Unload(const std::string& name);
    bool HasPublished(const std::string& name) const { return m_Files.count(name) != 0; }

private:
    struct PublishedFile
    {
        std::vector<std::unique_ptr<uint8_t[]>> storage;
        // What the serialized file reads through: one pointer per block.
        std::vector<uint8_t*> blocks;
    };

    std::map<std::string, std::unique_ptr<PublishedFile>> m_Files;
    std::set<std::string> m_Refused;
};

// Start-up: installs one process-wide target over the persistent manager, so
// loaders with publishing on hand their files to it. Shutdown: removes the
// target (before the persistent manager goes) and unloads what it published.
void InitWebStreamPublishing();
void CleanupWebStreamPublishing();
// Null outside Init/Cleanup.
PersistentManagerPublishTarget* GetWebStreamPublishTarget();
