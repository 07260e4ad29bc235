#include "Runtime/Serialize/WebFile/PersistentManagerPublishTarget.h"

#include <cstring>

#include "Runtime/Serialize/PersistentManager.h"

namespace
{
PersistentManagerPublishTarget* g_ProcessTarget = nullptr;
} // namespace

PersistentManagerPublishTarget::~PersistentManagerPublishTarget()
{
    // The manager may already be gone at shutdown; its files went with it.
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr)
        for (const auto& file : m_Files)
            manager->UnloadStream(file.first);
}

void PersistentManagerPublishTarget::Lock()
{
    GetPersistentManager().Lock();
}

void PersistentManagerPublishTarget::Unlock()
{
    GetPersistentManager().Unlock();
}

bool PersistentManagerPublishTarget::IsStreamLoaded(const std::string& name)
{
    // A refused name counts as handled, so the manager's error is not repeated
    // at every completed level.
    return m_Refused.count(name) != 0 || GetPersistentManager().IsStreamLoaded(name);
}

void PersistentManagerPublishTarget::LoadFromMemory(const std::string& name, const WebStreamBlocks& blocks,
                                                    uint32_t start, uint32_t end)
{
    if (end < start)
        return;
    const uint64_t firstBlock = start / kWebStreamBlockSize;
    const uint64_t endBlock = (uint64_t(end) + kWebStreamBlockSize - 1) / kWebStreamBlockSize;
    for (uint64_t i = firstBlock; i < endBlock; i++)
        if (i >= blocks.GetBlockCount() || blocks.GetBlock(size_t(i)) == nullptr)
            return;

    // The copy is cut into blocks of the size the serialized file reads memory in.
    auto file = std::make_unique<PublishedFile>();
    const size_t size = end - start;
    const size_t blockCount = (size + kWebStreamBlockSize - 1) / kWebStreamBlockSize;
    file->storage.reserve(blockCount);
    file->blocks.reserve(blockCount);
    for (size_t i = 0; i < blockCount; i++)
    {
        file->storage.push_back(std::make_unique<uint8_t[]>(kWebStreamBlockSize));
        file->blocks.push_back(file->storage.back().get());
    }
    size_t written = 0;
    blocks.ForEachPiece(start, end,
                        [&](const uint8_t* piece, size_t length)
                        {
                            while (length > 0)
                            {
                                const size_t inBlock = written % kWebStreamBlockSize;
                                const size_t n = std::min(length, kWebStreamBlockSize - inBlock);
                                std::memcpy(file->blocks[written / kWebStreamBlockSize] + inBlock, piece, n);
                                piece += n;
                                length -= n;
                                written += n;
                            }
                        });

    PersistentManager& manager = GetPersistentManager();
    // The manager reports why it refused; the copy is dropped.
    if (!manager.LoadFromMemory(name, file->blocks.data(), size, 0))
    {
        m_Refused.insert(name);
        return;
    }
    // Only reached when the manager's slot was empty, so no open file still
    // reads an older copy under this name.
    m_Files[name] = std::move(file);
}

void PersistentManagerPublishTarget::Unload(const std::string& name)
{
    auto it = m_Files.find(name);
    if (it == m_Files.end())
        return;
    GetPersistentManager().UnloadStream(name);
    m_Files.erase(it);
}

void InitWebStreamPublishing()
{
    if (g_ProcessTarget != nullptr)
        return;
    g_ProcessTarget = new PersistentManagerPublishTarget();
    SetWebStreamPublishTarget(g_ProcessTarget);
}

void CleanupWebStreamPublishing()
{
    if (g_ProcessTarget == nullptr)
        return;
    SetWebStreamPublishTarget(nullptr);
    delete g_ProcessTarget;
    g_ProcessTarget = nullptr;
}

PersistentManagerPublishTarget* GetWebStreamPublishTarget()
{
    return g_ProcessTarget;
}
