#include "Tools/DataBuilder/AnimationAssets.h"

#include <cstring>
#include <map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"

namespace DataBuilder
{
namespace
{
// File references kept as they are across a read and a write: each distinct
// (file id, path id) stands for one made-up instance id meanwhile.
class StoredReferences final : public FileReferenceConverter
{
public:
    void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out) override
    {
        if (fileRef.fileID == 0 && fileRef.pathID == 0)
        {
            out = 0;
            return;
        }
        const std::pair<int, int> key(fileRef.fileID, fileRef.pathID);
        auto found = m_IDs.find(key);
        if (found == m_IDs.end())
        {
            found = m_IDs.emplace(key, 2 * int(m_IDs.size() + 1)).first;
            m_References[found->second] = key;
        }
        out = found->second;
    }
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        auto found = m_References.find(instanceID);
        out = found != m_References.end() ? FileIdentifierPair{found->second.first, found->second.second}
                                          : FileIdentifierPair{0, 0};
    }

private:
    std::map<std::pair<int, int>, int> m_IDs;
    std::map<int, std::pair<int, int>> m_References;
};

int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, &bytes[offset], 4);
    return value;
}
} // namespace

bool PrepareAnimationClip(std::vector<uint8_t>& bytes, std::string& error)
{
    // The name, the animation type, then the two flags: m_Compressed first.
    const int32_t nameLength = ReadInt(bytes, 0);
    const size_t flags = 4 + ((size_t(nameLength < 0 ? 0 : nameLength) + 3) & ~size_t(3)) + 4;
    const size_t plainRotations = flags + 4;
    if (nameLength < 0 || plainRotations + 4 > bytes.size())
    {
        error = "is too short to be an AnimationClip";
        return false;
    }
    const bool compressed = bytes[flags] != 0;
    // Described rotations of a compressed clip are given plain: read them as plain and pack them on the write.
    const bool pack = compressed && ReadInt(bytes, plainRotations) > 0;
    std::vector<uint8_t> input = bytes;
    if (pack)
        input[flags] = 0;

    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
    StoredReferences references;
    AnimationClipReadReport report;
    MemoryCacheReader source(input);
    StreamedBinaryRead reader;
    CacheReadCursor& cursor = reader.Init(kSerializeForFile);
    cursor.InitRead(source, 0, input.size());
    reader.SetReferenceConverter(&references);
    reader.SetUserData(&report);
    clip->TransferRead(reader);
    const bool damaged = cursor.IsOutOfBounds();
    const size_t end = cursor.EndRead();
    bool ok = !damaged && end == input.size();
    if (!ok)
        error = !report.failure.empty() ? "cannot be read by the player: " + report.failure
                                        : "holds " + std::to_string(input.size()) +
                                              " bytes, of which the player "
                                              "reads " +
                                              std::to_string(end);
    else
    {
        clip->SetCompressed(compressed);
        std::vector<uint8_t> output;
        MemoryCacheWriter sink(output);
        StreamedBinaryWrite writer;
        CacheWriteCursor& out = writer.Init(kSerializeForFile);
        out.InitWrite(sink);
        writer.SetReferenceConverter(&references);
        clip->TransferWrite(writer);
        ok = out.CompleteWriting();
        if (ok)
            bytes = std::move(output);
        else
            error = "could not be written again";
    }
    DestroyObjectWithChecks(clip);
    return ok;
}
} // namespace DataBuilder
