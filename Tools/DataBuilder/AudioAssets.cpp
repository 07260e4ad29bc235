/*
 * Checks a sound clip by letting a temporary AudioClip read its bytes, and changes nothing in
 * them.
 */
#include "Tools/DataBuilder/AudioAssets.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/CacheReader.h"

namespace DataBuilder
{
bool CheckAudioClip(const std::vector<uint8_t>& bytes, std::string& error)
{
    AudioClip* clip =
        static_cast<AudioClip*>(Object::CreateObjectOfClass(ClassID(AudioClip), 0, kMemAudio, kCreateObjectDefault));
    MemoryCacheReader source(bytes);
    StreamedBinaryRead reader;
    CacheReadCursor& cursor = reader.Init(kSerializeForFile);
    cursor.InitRead(source, 0, bytes.size());
    clip->TransferRead(reader);
    const bool outOfBounds = cursor.IsOutOfBounds();
    const size_t end = cursor.EndRead();
    // Taken before the clip is destroyed on the next line; from there on only these copies are
    // used.
    const int loadKind = clip->GetLoadKind();
    DestroyObjectWithChecks(clip);
    // Tested before the length, so that a streamed clip gets this reason and not a byte count.
    if (loadKind == AudioClip::kStreamFromDisk)
    {
        // The player reads a place in the level's resource file there, not the bytes.
        error = "field m_Stream: 2 streams the clip from a resource file beside the level, which the builder does not "
                "write; give 0 (decoded when loaded) or 1 (kept compressed in memory)";
        return false;
    }
    if (outOfBounds || end != bytes.size())
    {
        // An overrun is shown as one byte more than there is: 10 stored bytes are reported as 11
        // read.
        error = "holds " + std::to_string(bytes.size()) + " bytes, of which the player reads " +
                std::to_string(outOfBounds ? bytes.size() + 1 : end);
        return false;
    }
    return true;
}
} // namespace DataBuilder
