/*
 * Turns the preferences table into a checksummed byte image and back, and moves that image to and
 * from the disk. Load reads the whole file into memory, then Decode verifies the checksum before
 * it parses any entry; Save encodes in memory and checks the size before it touches the disk. The
 * two share the refusal flag: once Load refuses what is at the path, Save fails until a later Load
 * clears the flag.
 */
#include "Runtime/Player/PlayerPrefsFileStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/ApplicationPaths.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Hash.h"

namespace
{
const char kMagic[4] = {'O', 'V', 'P', 'F'};
const uint32_t kVersion = 1;
// Magic, version and entry count at 4 bytes each. With the 4 checksum bytes the smallest valid
// file, an empty table, is 16 bytes.
const size_t kHeaderSize = 12;
const size_t kChecksumSize = 4;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first on any machine, since the shift works on the value and not on its memory:
    // 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const std::string& text)
{
    PutU32(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Bounds-checked reader over the table bytes.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    // Comparing with the bytes left, instead of adding count to position, keeps a huge length from
    // wrapping round. It relies on position never passing size, which holds because each read
    // checks here before it advances.
    bool Has(size_t count) const { return count <= size - position; }
    bool U8(uint8_t& v)
    {
        if (!Has(1))
            return false;
        v = data[position++];
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (!Has(4))
            return false;
        v = 0;
        for (int i = 0; i < 4; i++)
            v |= uint32_t(data[position++]) << (8 * i);
        return true;
    }
    bool U64(uint64_t& v)
    {
        if (!Has(8))
            return false;
        v = 0;
        for (int i = 0; i < 8; i++)
            v |= uint64_t(data[position++]) << (8 * i);
        return true;
    }
    bool Bytes(std::string& text)
    {
        uint32_t length = 0;
        if (!U32(length) || !Has(length))
            return false;
        text.assign(reinterpret_cast<const char*>(data + position), length);
        position += length;
        return true;
    }
};

const char* PrefsFileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Failure and refusal are kept apart because only a refusal makes Load set the flag that blocks
// later saves.
enum class PrefsReadResult
{
    kRead,
    kFailed,  // reason: why it could not be read
    kRefused, // reason: what the file is instead of a table
};

// The whole file, if it is a regular file of at most `limit` bytes. Opening
// does not wait (a FIFO would block until a writer came), and the read stops
// past the limit (a file may grow while it is read).
PrefsReadResult ReadRegularPrefsFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                                     std::string& reason)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return PrefsReadResult::kFailed;
    }
    struct stat info;
    // Asks about the open descriptor, not the path, so the file checked is the one that is read
    // even if the path is replaced meanwhile.
    if (fstat(fd, &info) != 0)
    {
        reason = std::strerror(errno);
        close(fd);
        return PrefsReadResult::kFailed;
    }
    if (!S_ISREG(info.st_mode))
    {
        reason = PrefsFileKind(info.st_mode);
        close(fd);
        return PrefsReadResult::kRefused;
    }
    bytes.clear();
    uint8_t chunk[16384];
    for (;;)
    {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            reason = std::strerror(errno);
            close(fd);
            return PrefsReadResult::kFailed;
        }
        if (got == 0)
            break;
        // The bytes held never exceed the limit, so the subtraction cannot wrap. With a limit of
        // 16 MiB, 1024 full chunks of 16384 bytes are accepted and one more byte is refused.
        if (size_t(got) > limit - bytes.size())
        {
            reason = "larger than " + std::to_string(limit) + " bytes";
            close(fd);
            return PrefsReadResult::kRefused;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fd);
    return PrefsReadResult::kRead;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the data: if 60 of 100 bytes go out, the next pass starts
        // at byte 60 with 40 left.
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Makes the rename itself durable; failure here does not lose the new table.
void SyncParentFolder(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}
} // namespace

std::string PlayerPrefsFileStore::GetDefaultPath()
{
    const std::string folder = GetPersistentDataPath();
    if (folder.empty())
        return std::string();
    return JoinPath(folder, "PlayerPrefs.bin");
}

std::vector<uint8_t> PlayerPrefsFileStore::Encode(const PlayerPrefsTable& table)
{
    std::vector<uint8_t> out;
    out.reserve(256);
    for (char c : kMagic)
        out.push_back(uint8_t(c));
    PutU32(out, kVersion);
    PutU32(out, uint32_t(table.size()));
    // An entry takes 25 bytes plus its key and text, whatever its kind: the key "score" with an
    // integer takes 30, so a table with just that entry makes a file of 12 + 30 + 4 = 46 bytes.
    // The map iterates in key order, so the order of insertion does not affect the result.
    for (const PlayerPrefsTable::value_type& entry : table)
    {
        PutBytes(out, entry.first);
        out.push_back(uint8_t(entry.second.typeCode));
        PutU64(out, uint64_t(entry.second.intValue));
        uint64_t bits = 0;
        // Copies the bit pattern, so the value comes back exactly, with no rounding through text.
        std::memcpy(&bits, &entry.second.floatValue, sizeof(bits));
        PutU64(out, bits);
        PutBytes(out, entry.second.text);
    }
    // The hash is taken before its own bytes are appended, so it covers everything but itself.
    PutU32(out, MurmurHash2A(out.data(), out.size(), 0));
    return out;
}

bool PlayerPrefsFileStore::Decode(const std::vector<uint8_t>& bytes, PlayerPrefsTable& table)
{
    table.clear();
    if (bytes.size() < kHeaderSize + kChecksumSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return false;
    const size_t bodySize = bytes.size() - kChecksumSize;
    Reader checksumReader{bytes.data() + bodySize, kChecksumSize};
    uint32_t storedChecksum = 0;
    checksumReader.U32(storedChecksum);
    if (storedChecksum != MurmurHash2A(bytes.data(), bodySize, 0))
        return false;

    // Parsing starts at offset 4, past the magic already compared, and stops at bodySize so that
    // no entry can reach into the checksum.
    Reader reader{bytes.data(), bodySize, 4};
    uint32_t version = 0;
    uint32_t count = 0;
    if (!reader.U32(version) || version != kVersion || !reader.U32(count))
        return false;
    // The count is not used to reserve memory, so a wrong, huge one costs nothing and fails at the
    // first entry that is not there.
    for (uint32_t i = 0; i < count; i++)
    {
        std::string key;
        PlayerPrefsValue value;
        uint8_t typeCode = 0;
        uint64_t intBits = 0;
        uint64_t floatBits = 0;
        if (!reader.Bytes(key) || !reader.U8(typeCode) || !reader.U64(intBits) || !reader.U64(floatBits) ||
            !reader.Bytes(value.text))
        {
            table.clear();
            return false;
        }
        value.typeCode = char(typeCode);
        value.intValue = (long long)(intBits);
        std::memcpy(&value.floatValue, &floatBits, sizeof(floatBits));
        // A key that occurs twice keeps its later value.
        table[key] = value;
    }
    // Bytes left over mean that the count and the content disagree.
    if (reader.position != bodySize)
    {
        table.clear();
        return false;
    }
    return true;
}

bool PlayerPrefsFileStore::Load(PlayerPrefsTable& table)
{
    table.clear();
    m_Refused = false;
    if (m_Path.empty())
        return false;
    struct stat info;
    // Only a missing file counts as an empty table; other stat errors fall through so that the
    // open below reports the reason.
    if (stat(m_Path.c_str(), &info) != 0 && errno == ENOENT)
        return true;

    std::vector<uint8_t> bytes;
    std::string reason;
    switch (ReadRegularPrefsFile(m_Path, kMaxFileBytes, bytes, reason))
    {
    case PrefsReadResult::kFailed:
        ErrorString("PlayerPrefs: could not read " + m_Path + ": " + reason + "; starting with no preferences");
        return false;
    case PrefsReadResult::kRefused:
        m_Refused = true;
        ErrorString("PlayerPrefs: " + m_Path + " is " + reason +
                    ", not a preferences file; starting with no preferences, and it is not saved over");
        return false;
    case PrefsReadResult::kRead:
        break;
    }
    if (!Decode(bytes, table))
    {
        ErrorString("PlayerPrefs: " + m_Path + " is damaged; starting with no preferences");
        return false;
    }
    return true;
}

bool PlayerPrefsFileStore::Save(const PlayerPrefsTable& table)
{
    if (m_Path.empty())
    {
        ErrorString("PlayerPrefs: no persistent data folder; preferences not saved");
        return false;
    }
    if (m_Refused)
    {
        ErrorString("PlayerPrefs: " + m_Path + " was refused when the preferences were read; preferences not saved");
        return false;
    }
    const std::vector<uint8_t> bytes = Encode(table);
    if (bytes.size() > kMaxFileBytes)
    {
        // The next start would refuse the file.
        ErrorString("PlayerPrefs: the preferences take " + std::to_string(bytes.size()) + " bytes, more than the " +
                    std::to_string(kMaxFileBytes) + " a preferences file may hold; not saved");
        return false;
    }
    const std::string temporary = m_Path + ".tmp";

    // A fresh file, never one found under the temporary's name: that could be
    // a FIFO (the open would wait) or a link leading elsewhere.
    unlink(temporary.c_str());
    // O_EXCL makes the open fail if the name reappears after the unlink, instead of writing into
    // whatever is there.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        ErrorString("PlayerPrefs: could not save " + m_Path + ": " + std::strerror(errno));
        return false;
    }
    bool written = WriteAll(fd, bytes.data(), bytes.size());
    // errno is kept right after each step because the later close and unlink may overwrite it
    // before the message is built.
    int savedErrno = errno;
    // The data must be on the disk before the rename makes it the file.
    if (written && m_Durable && fsync(fd) != 0)
    {
        written = false;
        savedErrno = errno;
    }
    // The descriptor is closed even when a write failed, but an error here counts only if nothing
    // went wrong before, so the first cause is the one reported.
    if (close(fd) != 0 && written)
    {
        written = false;
        savedErrno = errno;
    }
    // Not durable: the old file goes first, or the rename over it would have
    // the file system write the new one out at once after all.
    if (written && !m_Durable)
        unlink(m_Path.c_str());
    if (written && rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        written = false;
        savedErrno = errno;
    }
    if (!written)
    {
        unlink(temporary.c_str());
        ErrorString("PlayerPrefs: could not save " + m_Path + ": " + std::strerror(savedErrno));
        return false;
    }
    if (m_Durable)
        SyncParentFolder(m_Path);
    return true;
}
