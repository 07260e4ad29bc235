/*
 * Runs the stored bytes of an animation clip through a real AnimationClip and writes them out
 * again in the form the player loads. PrepareAnimationClip drives it: it looks at the flags in the
 * raw bytes, reads the clip, has CompileGenericMuscleClip sample a generic clip's curves into a
 * dense table if it has no muscle clip, and writes the result. One StoredReferences object serves
 * both the read and the write, so that file references come out as they went in. The caller's
 * bytes are replaced only when every step has succeeded.
 */
#include "Tools/DataBuilder/AnimationAssets.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Crc32.h"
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
        // The null reference keeps id 0 in both directions, and no other reference is given 0.
        if (fileRef.fileID == 0 && fileRef.pathID == 0)
        {
            out = 0;
            return;
        }
        const std::pair<int, int> key(fileRef.fileID, fileRef.pathID);
        auto found = m_IDs.find(key);
        if (found == m_IDs.end())
        {
            // The size is taken before the insertion, so the first new pair gets 2, the second 4,
            // the third 6; a pair seen again keeps its id.
            found = m_IDs.emplace(key, 2 * int(m_IDs.size() + 1)).first;
            m_References[found->second] = key;
        }
        out = found->second;
    }
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        auto found = m_References.find(instanceID);
        // An id this object never handed out is written as the null reference.
        out = found != m_References.end() ? FileIdentifierPair{found->second.first, found->second.second}
                                          : FileIdentifierPair{0, 0};
    }

private:
    std::map<std::pair<int, int>, int> m_IDs;
    std::map<int, std::pair<int, int>> m_References;
};

// The transform and float curves of a generic clip, compiled into the form
// the Animator samples: one dense clip sampled at the clip's rate over its
// range (positions, rotations, scales, floats, each binding's values side by side),
// its start and stop values, and a generic binding per curve. The records
// live in the caller's allocator until the clip is written.
constexpr uint32_t kGenericTransformClassID = 4;

// Works in three stages: gather one track per curve, sample all tracks frame by frame into one
// table, then hang the table and its bindings on the clip. The order of the tracks fixes both the
// columns of the table and the order of the bindings, so the two must not be sorted or filtered
// separately.
bool CompileGenericMuscleClip(AnimationClip& clip, kinetra::memory::ChainedAllocator& allocator, std::string& error)
{
    // One curve to sample: where it is bound, how many floats it yields, and a function that
    // writes exactly that many. The functions hold references to the clip's own curves, so the
    // curve lists must not change while tracks exist.
    struct Track
    {
        uint32_t path;
        uint32_t attribute;
        int values;
        std::function<void(float, float*)> sample;
        uint16_t classID = kGenericTransformClassID;
        int32_t script = 0;
    };
    std::vector<Track> tracks;
    // The attribute numbers tell the transform's parts apart: 1 is position, 2 rotation, 3 scale.
    // The number after each is its count of floats, which is 4 for a quaternion.
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        tracks.push_back({kinetra::CRC32(curve.path), 1, 3,
                          [&curve](float t, float* out)
                          {
                              const Vector3f v = curve.curve.Evaluate(t);
                              out[0] = v.x, out[1] = v.y, out[2] = v.z;
                          }});
    for (const ClipQuaternionCurve& curve : clip.GetRotationCurves())
        tracks.push_back({kinetra::CRC32(curve.path), 2, 4,
                          [&curve](float t, float* out)
                          {
                              const Quaternionf q = curve.curve.Evaluate(t);
                              out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
                          }});
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        tracks.push_back({kinetra::CRC32(curve.path), 3, 3,
                          [&curve](float t, float* out)
                          {
                              const Vector3f v = curve.curve.Evaluate(t);
                              out[0] = v.x, out[1] = v.y, out[2] = v.z;
                          }});
    // A float curve drives a field of a component (or a script's field, or a
    // game object's m_IsActive) by the hash of its field path.
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        // The class id is narrowed to 16 bits below, so a larger one would silently become another
        // class.
        if (curve.classID <= 0 || curve.classID > 0xFFFF || curve.attribute.empty())
        {
            error = "field m_FloatCurves: a curve of a generic clip needs a classID and an attribute";
            return false;
        }
        Track track{kinetra::CRC32(curve.path), kinetra::CRC32(curve.attribute), 1,
                    [&curve](float t, float* out) { out[0] = curve.curve.Evaluate(t); }};
        track.classID = uint16_t(curve.classID);
        track.script = curve.script.GetInstanceID();
        tracks.push_back(std::move(track));
    }
    // A clip without these curves succeeds and gets no muscle clip. This comes before the test for
    // object-reference curves, so a clip that has only those passes too.
    if (tracks.empty())
        return true;
    if (!clip.GetPPtrCurves().empty())
    {
        error = "is a generic clip with object-reference curves, which the builder does not compile for the "
                "Animator yet; give it transform and float curves only";
        return false;
    }
    const float rate = clip.GetSampleRate();
    // The curves' own range (the clip's cached one is made at its awake).
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    // The range starts inverted, from plus to minus infinity, so the first curve's range replaces
    // it and later ones can only stretch it.
    auto widen = [&range](std::pair<float, float> r)
    {
        range.first = std::min(range.first, r.first);
        range.second = std::max(range.second, r.second);
    };
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        widen(curve.curve.GetRange());
    for (const ClipQuaternionCurve& curve : clip.GetRotationCurves())
        widen(curve.curve.GetRange());
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        widen(curve.curve.GetRange());
    for (const FloatCurve& curve : clip.GetFloatCurves())
        widen(curve.curve.GetRange());
    // Still inverted means that no curve gave a usable range; the clip then becomes a single frame
    // at time 0.
    if (!(range.first <= range.second))
        range = {0.0f, 0.0f};
    // Rounds the length to whole frame steps and adds one for the first frame: 0 to 1 second at 60
    // gives floor(60.5) + 1 = 61 frames.
    const double frameCount = std::floor(double(range.second - range.first) * rate + 0.5) + 1.0;
    // Tested as a double, before the cast, because converting an out-of-range value to int32_t is
    // undefined. The negated comparisons also refuse NaN.
    if (!(rate > 0.0f) || !(frameCount >= 1.0 && frameCount <= 100000.0))
    {
        error = "field m_SampleRate: a generic clip needs a sample rate above 0 and at most 100000 frames";
        return false;
    }
    const int32_t frames = int32_t(frameCount);
    uint64_t curves = 0;
    for (const Track& track : tracks)
        curves += uint64_t(track.values);
    // The clip's samples are held whole; what the player should not have to load is refused.
    constexpr uint64_t kMaxSamples = uint64_t(1) << 24;
    // The curve limit is tested first and frames are at most 100000, so the 64-bit product cannot
    // overflow. At 100000 frames 167 curves fit (16700000 samples, limit 16777216) and 168 do not.
    if (curves > 32767 || uint64_t(frames) * curves > kMaxSamples)
    {
        error = "is a generic clip of " + std::to_string(frames) + " frames of " + std::to_string(curves) +
                " curves, more than the " + std::to_string(kMaxSamples) + " samples the builder compiles";
        return false;
    }
    float* samples = kinetra::memory::NewArray<float>(allocator, uint64_t(frames) * curves, 4);
    kinetra::Clip* data = kinetra::memory::NewRecord<kinetra::Clip>(allocator);
    kinetra::ValueDelta* deltas = kinetra::memory::NewArray<kinetra::ValueDelta>(allocator, curves, 4);
    if (samples == nullptr || data == nullptr || deltas == nullptr)
    {
        error = "could not be compiled: out of memory";
        return false;
    }
    for (int32_t f = 0; f < frames; ++f)
    {
        // Rounding up can put the last frame past the end, so it is held there: 0 to 0.26 at rate
        // 10 gives 4 frames, the last at 0.26 and not 0.3. After rounding down, as with 0 to 0.24,
        // the last of 3 frames is at 0.2.
        const float t = std::min(range.first + float(f) / rate, range.second);
        // Each frame is one row of the table. With one position and one rotation curve a row has 7
        // floats: columns 0 to 2, then 3 to 6.
        float* row = samples + size_t(f) * curves;
        for (const Track& track : tracks)
        {
            track.sample(t, row);
            row += track.values;
        }
    }
    data->m_DenseClip.m_FrameCount = frames;
    data->m_DenseClip.m_CurveCount = uint32_t(curves);
    data->m_DenseClip.m_SampleRate = rate;
    data->m_DenseClip.m_BeginTime = range.first;
    data->m_DenseClip.m_SampleArraySize = uint32_t(uint64_t(frames) * curves);
    data->m_DenseClip.m_SampleArray.Set(samples);
    // The start and stop values are the first and last rows. At least one frame is certain by now,
    // and with just one frame both are the same row.
    for (uint32_t c = 0; c < curves; ++c)
    {
        deltas[c].m_Start = samples[c];
        deltas[c].m_Stop = samples[size_t(frames - 1) * curves + c];
    }
    kinetra::ClipMuscleConstant* muscle = clip.GetOrCreateMuscleClip();
    if (muscle == nullptr)
    {
        error = "could not be given a muscle clip";
        return false;
    }
    muscle->m_Clip.Set(data);
    muscle->m_StartTime = range.first;
    muscle->m_StopTime = range.second;
    // Wrap mode 2 loops, as legacy clips do.
    muscle->m_LoopTime = clip.GetWrapMode() == 2;
    muscle->m_ValueArrayDeltaCount = uint32_t(curves);
    muscle->m_ValueArrayDelta.Set(deltas);
    // The size is the two records, the samples, and two floats per column for start and stop: 61
    // frames of 7 columns add (427 + 14) * 4 = 1764 bytes.
    clip.SetMuscleClipSize(uint32_t(sizeof(kinetra::ClipMuscleConstant) + sizeof(kinetra::Clip) +
                                    (size_t(frames) * curves + 2 * curves) * sizeof(float)));
    auto& bindings = clip.GetBindingConstant().genericBindings;
    // Bindings left from before would shift the match between bindings and columns. There is one
    // binding per track, not per column, so a rotation's binding stands for four columns.
    bindings.clear();
    for (const Track& track : tracks)
    {
        GenericBinding binding;
        binding.path = track.path;
        binding.attribute = track.attribute;
        binding.classID = track.classID;
        binding.script = track.script;
        bindings.push_back(binding);
    }
    return true;
}

// Copies byte by byte because the offset need not be aligned; a read that would pass the end gives
// 0.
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
    // A name is its length, then its characters padded to a multiple of 4. For 5 characters that
    // is 4 + 8, plus 4 for the animation type, so the flags are at 16 and the count of plain
    // rotations at 20.
    const size_t flags = 4 + ((size_t(nameLength < 0 ? 0 : nameLength) + 3) & ~size_t(3)) + 4;
    const size_t plainRotations = flags + 4;
    // Past this test both the flag byte and the rotation count lie inside the buffer.
    if (nameLength < 0 || plainRotations + 4 > bytes.size())
    {
        error = "is too short to be an AnimationClip";
        return false;
    }
    const bool compressed = bytes[flags] != 0;
    // Described rotations of a compressed clip are given plain: read them as plain and pack them on the write.
    const bool pack = compressed && ReadInt(bytes, plainRotations) > 0;
    // The change of flag is made in a copy, so the caller's bytes survive a failure.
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
    // Stopping short of the end is refused as well as running past it, since either means that the
    // fields do not match what the player expects.
    bool ok = !damaged && end == input.size();
    if (!ok)
        error = !report.failure.empty() ? "cannot be read by the player: " + report.failure
                                        : "holds " + std::to_string(input.size()) +
                                              " bytes, of which the player "
                                              "reads " +
                                              std::to_string(end);
    // A generic clip described by its curves gets the compiled form the Animator plays.
    kinetra::memory::ChainedAllocator compiled(4096);
    // A clip that already came with a muscle clip keeps it. The compiled records must outlive the
    // write below, hence an allocator in this function's scope.
    if (ok && clip->GetAnimationType() == AnimationClip::kGeneric && clip->GetMuscleClip() == nullptr &&
        !CompileGenericMuscleClip(*clip, compiled, error))
        ok = false;
    if (ok)
    {
        // Puts back the flag that was cleared in the copy, so that the write packs the rotations
        // just read as plain.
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
    // Reached on success and failure alike, and while the allocator that holds the compiled
    // records still exists.
    DestroyObjectWithChecks(clip);
    return ok;
}
} // namespace DataBuilder
