#pragma once

// Keeps the player preferences in one file under the persistent data folder.
//
// Saving writes the whole table to "<file>.tmp", flushes it to the disk and
// renames it over the file, so a crash leaves either the old or the new table,
// never a mix. A file that is damaged (wrong magic or version, counts past the
// end, checksum mismatch) is reported once and the table starts empty; the
// next save replaces it. Only a regular file of at most kMaxFileBytes is read:
// anything else at the path (a FIFO, a device or a link to one, a directory,
// a larger file) is refused with its path, the table starts empty and the
// store never saves over it.
//
// Layout, little-endian: "OVPF", version (u32, 1), entry count (u32); per
// entry: key (u32 length, bytes), type code (u8), integer (i64), floating
// point (f64 bits), text (u32 length, bytes); then MurmurHash2A (seed 0) of
// everything before it (u32).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Player/PlayerPrefs.h"

class PlayerPrefsFileStore : public PlayerPrefsStore
{
public:
    explicit PlayerPrefsFileStore(const std::string& path)
        : m_Path(path)
    {
    }

    // "PlayerPrefs.bin" in the persistent data folder; empty when there is none.
    static std::string GetDefaultPath();

    // A missing file is an empty table, not a failure.
    bool Load(PlayerPrefsTable& table) override;
    bool Save(const PlayerPrefsTable& table) override;

    const std::string& GetPath() const { return m_Path; }
    bool IsFileRefused() const { return m_Refused; }
    // A store in a folder deleted when the run ends (a replay's fresh
    // sandbox) saves without waiting for the disk; durable by default.
    void SetDurable(bool durable) { m_Durable = durable; }

    static constexpr size_t kMaxFileBytes = size_t(16) << 20;

    static std::vector<uint8_t> Encode(const PlayerPrefsTable& table);
    // False (table emptied) when the bytes are not a whole, intact table.
    static bool Decode(const std::vector<uint8_t>& bytes, PlayerPrefsTable& table);

private:
    std::string m_Path;
    bool m_Refused = false;
    bool m_Durable = true;
};
