/*
 * Keeps linked programs on disk between runs: storing writes a header, the source texts and the
 * driver's binary to one file, and loading hands the binary back to GL once header, sizes and
 * texts have matched. InitProgramBinaryCache has to succeed first, as it fills the two global
 * strings the other functions share; an empty folder string turns loading and storing into no-ops.
 * The driver identity is part of both the file name and the stored texts, so a changed driver
 * finds no match.
 */
#include "Runtime/GfxDevice/GLES/GPUProgramBinaryCacheGLES.h"

#include "Runtime/Core/Process/SystemInfo.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace
{
std::string gCacheFolder;
std::string gDriverIdentity;

const uint32_t kMagic = 0x4250584Fu; // "OXPB"
// Raise this when the file layout changes: a file with another value is turned down on load, and
// the compile that follows writes it anew.
const uint32_t kLayoutVersion = 2;

// Then the texts the binary was made from (driver identity, vertex and
// fragment text), then the binary.
struct BinaryHeader
{
    // The struct goes to disk as raw memory in the host's byte order. Its fields add up to 4 + 4 +
    // 8 + 4 * 4 = 32 bytes, with reserved naming the last four so that no padding is left unset.
    uint32_t magic;
    uint32_t layoutVersion;
    uint64_t key;
    uint32_t format;
    uint32_t length;
    uint32_t sourceLength;
    uint32_t reserved;
};
static_assert(sizeof(BinaryHeader) == 32, "the file header is 32 bytes");

uint64_t HashBytes(uint64_t hash, const std::string& text)
{
    // Unsigned, so a byte above 127 is xored into the low eight bits alone, whether or not plain
    // char is signed.
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    // A separator so that ("ab", "c") and ("a", "bc") differ.
    hash ^= 0xFF;
    hash *= 0x100000001B3ull;
    return hash;
}

// Names the file only: two variants whose 64-bit hashes meet share a file,
// and the texts kept in it tell whose binary it holds.
uint64_t VariantKey(const std::string& vertex, const std::string& fragment)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    hash = HashBytes(hash, gDriverIdentity);
    hash = HashBytes(hash, vertex);
    return HashBytes(hash, fragment);
}

// The zero bytes mark where a text ends, so moving characters from the end of the vertex text to
// the start of the fragment text gives another string. Load and store both build it here and must
// agree byte for byte.
std::string VariantSource(const std::string& vertex, const std::string& fragment)
{
    std::string source = gDriverIdentity;
    source.push_back('\0');
    source += vertex;
    source.push_back('\0');
    source += fragment;
    return source;
}
} // namespace

bool InitProgramBinaryCache(const GLFunctions& gl, const GraphicsCaps& caps)
{
    if (caps.rendererString.find("Immersion") != std::string::npos ||
        caps.rendererString.find("GC1000") != std::string::npos)
        return false;
    if (gl.glGetProgramBinary == nullptr || gl.glProgramBinary == nullptr)
        return false;
    GLint formats = 0;
    gl.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    if (formats <= 0)
        return false;
    gCacheFolder = GetCachesFolder() + "/OrvexShaderCache/";
    gDriverIdentity = caps.rendererString + "\n" + caps.vendorString + "\n" + caps.versionString;
    struct stat info;
    // A failing mkdir needs no handling here: without the folder, fopen fails in load and store
    // and both just return.
    if (stat(gCacheFolder.c_str(), &info) != 0)
        mkdir(gCacheFolder.c_str(), 0755);
    return true;
}

const std::string& GetProgramBinaryCacheFolder()
{
    return gCacheFolder;
}

void ResetProgramBinaryCache()
{
    gCacheFolder.clear();
    gDriverIdentity.clear();
}

std::string ProgramBinaryCachePath(const std::string& vertex, const std::string& fragment)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%016llx.bin", static_cast<unsigned long long>(VariantKey(vertex, fragment)));
    return gCacheFolder + name;
}

bool LoadCachedProgramBinaryGLES(const GLFunctions& gl, GLuint program, const std::string& vertex,
                                 const std::string& fragment, const std::function<bool()>& bindAttributes)
{
    if (gCacheFolder.empty() || gl.glProgramBinary == nullptr)
        return false;
    FILE* file = std::fopen(ProgramBinaryCachePath(vertex, fragment).c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<uint8_t> bytes;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0)
        {
            bytes.resize(size_t(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }
    std::fclose(file);
    BinaryHeader header;
    // A failed read has left bytes empty and ends here too; at least one byte must follow the
    // header.
    if (bytes.size() <= sizeof(header))
        return false;
    std::memcpy(&header, bytes.data(), sizeof(header));
    const std::string source = VariantSource(vertex, fragment);
    // The order counts: the two length checks prove that source.size() bytes follow the header
    // before memcmp reads them. The sum is taken in 64 bits because two large 32-bit lengths could
    // wrap round to a matching value.
    if (header.magic != kMagic || header.layoutVersion != kLayoutVersion ||
        header.key != VariantKey(vertex, fragment) || header.sourceLength != source.size() ||
        uint64_t(header.length) + header.sourceLength != bytes.size() - sizeof(header) ||
        std::memcmp(bytes.data() + sizeof(header), source.data(), source.size()) != 0)
        return false;
    // For the base variant this also fills the vertex channel bindings, which the file does not
    // hold, so it has to run although nothing is compiled.
    if (!bindAttributes())
        return false;
    gl.glProgramBinary(program, header.format, bytes.data() + sizeof(header) + header.sourceLength,
                       GLsizei(header.length));
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked != 0;
}

void StoreProgramBinaryGLES(const GLFunctions& gl, GLuint program, const std::string& vertex,
                            const std::string& fragment)
{
    if (gCacheFolder.empty() || gl.glGetProgramBinary == nullptr)
        return;
    GLint length = 0;
    gl.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    if (length <= 0)
        return;
    const std::string source = VariantSource(vertex, fragment);
    std::vector<uint8_t> bytes(sizeof(BinaryHeader) + source.size() + size_t(length));
    GLenum format = 0;
    GLsizei written = 0;
    // The driver writes straight to the binary's final place. The header is filled in later, as
    // format and written size are known only after the call.
    uint8_t* binary = bytes.data() + sizeof(BinaryHeader) + source.size();
    gl.glGetProgramBinary(program, length, &written, &format, binary);
    if (written <= 0 || written > length)
        return;
    const BinaryHeader header = {kMagic,
                                 kLayoutVersion,
                                 VariantKey(vertex, fragment),
                                 uint32_t(format),
                                 uint32_t(written),
                                 uint32_t(source.size()),
                                 0};
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(header), source.data(), source.size());
    // Cuts the unused end: 1000 bytes of texts, 5000 reserved and 4800 written give 32 + 1000 +
    // 4800 = 5832. Loading demands this exact size, so a file whose write was cut short is turned
    // down.
    bytes.resize(sizeof(header) + source.size() + size_t(written));
    FILE* file = std::fopen(ProgramBinaryCachePath(vertex, fragment).c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
