/*
 * Checks how clips are sampled from three stores: streamed polynomial keys, evenly spaced dense
 * frames and constants. Small builders turn literal keys and frames into raw word and float
 * arrays, and a fixture keeps those arrays while its clip points into them. Streamed sampling
 * carries state from call to call, a read offset, the last time and a key cache, in a memory
 * record made for the clip. The tests cover holding and interpolation of dense frames, forward and
 * backward streamed reads, damaged streams, the curve numbering shared by the three stores, and
 * the check that refuses bad clips.
 */
#include "Runtime/Kinetra/Clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace kinetra;

namespace
{
struct StreamKey
{
    uint32_t curve;
    float a, b, c, d;
};
// Keys that take effect together at one time. A curve missing from a frame stays on its earlier
// key, and its t goes on counting from that key's frame.
struct StreamFrame
{
    float time;
    std::vector<StreamKey> keys;
};

// Copies the bits with memcpy because reading a float through a uint32_t pointer breaks the
// aliasing rule; 1.0f becomes 0x3F800000.
uint32_t FloatWord(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Lays out each frame as time, key count and five words per key, so n keys take 2 + 5 n words. A
// frame of two keys is 12 words long and its second key starts at word 7.
std::vector<uint32_t> KeyStream(const std::vector<StreamFrame>& frames)
{
    std::vector<uint32_t> words;
    for (const StreamFrame& frame : frames)
    {
        words.push_back(FloatWord(frame.time));
        words.push_back(uint32_t(frame.keys.size()));
        for (const StreamKey& key : frame.keys)
            words.insert(words.end(),
                         {key.curve, FloatWord(key.a), FloatWord(key.b), FloatWord(key.c), FloatWord(key.d)});
    }
    return words;
}

// A clip over storage the fixture keeps: streamed words, dense frames, constants.
struct ClipFixture
{
    memory::KinetraAllocator allocator;
    Clip clip;
    // The clip points into these three vectors, so growing one after construction could leave it
    // pointing at freed storage.
    std::vector<uint32_t> words;
    std::vector<float> samples;
    std::vector<float> constants;

    ClipFixture(std::vector<uint32_t> streamWords, uint32_t streamedCurves, std::vector<float> denseSamples,
                int32_t frames, uint32_t denseCurves, std::vector<float> constantValues)
        : words(std::move(streamWords)),
          samples(std::move(denseSamples)),
          constants(std::move(constantValues))
    {
        // The size is in 32-bit words, not bytes, unlike the read offset in the clip memory.
        clip.m_StreamedClip.dataSize = uint32_t(words.size());
        clip.m_StreamedClip.data.Set(words.empty() ? nullptr : words.data());
        clip.m_StreamedClip.curveCount = streamedCurves;
        clip.m_DenseClip.m_FrameCount = frames;
        clip.m_DenseClip.m_CurveCount = denseCurves;
        // At 30 frames per second, 31 frames span exactly one second: frame 0 at t = 0, frame 30
        // at t = 1.
        clip.m_DenseClip.m_SampleRate = 30.0f;
        clip.m_DenseClip.m_SampleArraySize = uint32_t(samples.size());
        clip.m_DenseClip.m_SampleArray.Set(samples.empty() ? nullptr : samples.data());
        clip.m_ConstantClip.dataSize = uint32_t(constants.size());
        clip.m_ConstantClip.data.Set(constants.empty() ? nullptr : constants.data());
    }
    uint32_t Curves() const { return uint32_t(clip.GetCurveCount()); }
};

// Two streamed curves: curve 0 rises by 1 per second from 0, curve 1 is 5 until t = 1, then falls.
std::vector<uint32_t> TwoCurveStream(bool closingFrame = true)
{
    // The frame at 1 re-keys only curve 1 and the frame at 2 only curve 0. At t = 2.5 curve 0
    // gives 2 + 0.5^2 = 2.25, while curve 1, still on its key from t = 1, gives 5 - 2 x 1.5 = 2.
    std::vector<StreamFrame> frames = {
        {0.0f, {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 5}}},
        {1.0f, {{1, 0, 0, -2, 5}}},
        {2.0f, {{0, 0, 1, 0, 2}}},
    };
    // The closing frame lies far beyond the times sampled in these tests, so its zero keys do not
    // take effect.
    if (closingFrame)
        frames.push_back({1e30f, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}});
    return KeyStream(frames);
}

// Dense: 31 frames of two curves, frame i holds (i, 100 + 2 i).
std::vector<float> ThirtyOneFrames()
{
    std::vector<float> samples;
    for (int i = 0; i < 31; ++i)
        samples.insert(samples.end(), {float(i), 100.0f + 2.0f * float(i)});
    return samples;
}
} // namespace

TEST(Clip, DenseFramesInterpolateAndHoldAtTheEnds)
{
    ClipFixture f({}, 0, ThirtyOneFrames(), 31, 2, {});
    // The position in frames is time x 30. At 0.05 s it is 1.5, halfway between (1, 102) and (2,
    // 104), which gives (1.5, 103). At 1e30 s it is far outside int32_t and still has to end at
    // the last frame.
    const struct
    {
        float time;
        float expected0;
        float expected1;
    } cases[] = {
        {0.5f, 15.0f, 130.0f},         // frame 15 exactly
        {2.0f, 30.0f, 160.0f},         // past the last frame: the last frame holds
        {1.0f, 30.0f, 160.0f},         // the last frame itself
        {0.05f, 1.5f, 103.0f},         // halfway between frames 1 and 2
        {-1.0f / 60.0f, -0.5f, 99.0f}, // half a frame early extrapolates from frames 0 and 1
        {-1.0f, 0.0f, 100.0f},         // far before: frame 0
        {1e30f, 30.0f, 160.0f},
    };
    for (const auto& c : cases)
    {
        float out[2];
        SampleDenseClip(f.clip.m_DenseClip, out, c.time);
        EXPECT_NEAR(out[0], c.expected0, 1e-4f) << c.time;
        EXPECT_NEAR(out[1], c.expected1, 1e-4f) << c.time;
        // The single-curve call has to agree with the call that samples the whole row.
        EXPECT_NEAR(SampleDenseClipCurve(f.clip.m_DenseClip, 1, c.time), c.expected1, 1e-4f) << c.time;
    }
    // Starts at -1 so that an output left unwritten cannot pass for the 0 that frame 0 holds.
    float unordered[2] = {-1, -1};
    SampleDenseClip(f.clip.m_DenseClip, unordered, std::nanf(""));
    EXPECT_EQ(unordered[0], 0.0f) << "a time that is not a number reads frame 0, not a stray row";
}

TEST(Clip, StreamedCurvesReadForwardAndReplayWhenTimeGoesBack)
{
    ClipFixture f(TwoCurveStream(), 2, {}, 0, 0, {});
    ClipMemory* memory = CreateClipMemory(f.clip, f.Curves(), f.allocator);
    ASSERT_NE(memory->m_StreamedCache, nullptr);
    EXPECT_EQ(memory->m_ReadOffset, 0);
    // Minus infinity lies before any finite time, so the first sample counts as a step forward and
    // not as a rewind.
    EXPECT_TRUE(std::isinf(memory->m_LastTime) && memory->m_LastTime < 0);

    const struct
    {
        float time;
        float curve0;
        float curve1;
    } cases[] = {{0.5f, 0.5f, 5.0f}, {1.5f, 1.5f, 4.0f}, {2.5f, 2.0f + 0.25f, 2.0f}};
    float out[2];
    // The times must rise here: each call goes on from the offset and the cached keys that the
    // call before it left.
    for (const auto& c : cases)
    {
        SampleStreamedClip(f.clip.m_StreamedClip, *memory, out, c.time);
        EXPECT_FLOAT_EQ(out[0], c.curve0) << c.time;
        EXPECT_FLOAT_EQ(out[1], c.curve1) << c.time;
    }
    const int32_t offset = memory->m_ReadOffset;
    SampleStreamedClip(f.clip.m_StreamedClip, *memory, out, 2.5f);
    EXPECT_EQ(memory->m_ReadOffset, offset) << "the same time reads nothing";

    // Backwards: the stream restarts, and the result is a fresh memory's.
    ClipMemory* fresh = CreateClipMemory(f.clip, f.Curves(), f.allocator);
    // 1.0 and 0.0 each step back from the time before them; 1.999 then reads forward again and
    // stops just short of the frame at 2.
    for (float time : {1.0f, 0.0f, 1.999f})
    {
        float again[2];
        float first[2];
        SampleStreamedClip(f.clip.m_StreamedClip, *memory, again, time);
        // A new record per pass keeps the reference free of earlier reads. The one made before the
        // loop is destroyed without being sampled.
        DestroyClipMemory(fresh, f.allocator);
        fresh = CreateClipMemory(f.clip, f.Curves(), f.allocator);
        SampleStreamedClip(f.clip.m_StreamedClip, *fresh, first, time);
        // Compared exactly, since a replay has to apply the same keys as a first read.
        EXPECT_EQ(again[0], first[0]) << time;
        EXPECT_EQ(again[1], first[1]) << time;
        EXPECT_EQ(memory->m_ReadOffset, fresh->m_ReadOffset) << time;
    }
    DestroyClipMemory(fresh, f.allocator);
    DestroyClipMemory(memory, f.allocator);
    DestroyClipMemory(nullptr, f.allocator);
}

TEST(Clip, TheKeyReaderStaysInsideItsStream)
{
    // No closing frame, a key naming a curve the clip lacks, and a frame whose keys run past the end.
    std::vector<uint32_t> words = KeyStream({{0.0f, {{0, 0, 0, 0, 1}, {7, 0, 0, 0, 9}, {1, 0, 0, 0, 2}}}});
    const std::vector<uint32_t> cut = KeyStream({{0.5f, {{0, 0, 0, 0, 3}, {1, 0, 0, 0, 4}}}});
    // The second frame announces two keys, which takes 12 words, but only 9 remain: time, count,
    // one whole key and two words of the next.
    words.insert(words.end(), cut.begin(), cut.end() - 3);
    ClipFixture f(words, 2, {}, 0, 0, {});
    std::string reason;
    // The clip is sampled below although the check refuses it: the reader has to keep its bounds
    // without relying on the check.
    EXPECT_FALSE(CheckClip(f.clip, reason));
    ClipMemory* memory = CreateClipMemory(f.clip, f.Curves(), f.allocator);
    float out[2];
    SampleStreamedClip(f.clip.m_StreamedClip, *memory, out, 5.0f);
    EXPECT_EQ(out[0], 1.0f) << "the unknown curve 7 is passed over";
    EXPECT_EQ(out[1], 2.0f) << "the truncated frame is not applied";
    // The read offset counts bytes, so the 26 words of this stream allow at most 104.
    EXPECT_LE(uint64_t(memory->m_ReadOffset), words.size() * 4);
    // A later time meets the truncated frame again and must still not apply its 3 and 4.
    SampleStreamedClip(f.clip.m_StreamedClip, *memory, out, 6.0f);
    EXPECT_EQ(out[1], 2.0f);
    DestroyClipMemory(memory, f.allocator);
}

TEST(Clip, AllCurvesAndSingleCurvesFollowTheIndexSpace)
{
    // Indices run through the streamed, dense and constant curves in turn: 0 and 1, 2 and 3, 4 and
    // 5. At 0.5 s the dense pair is frame 15, (15, 130).
    ClipFixture f(TwoCurveStream(), 2, ThirtyOneFrames(), 31, 2, {7.0f, -3.0f});
    ClipMemory* memory = CreateClipMemory(f.clip, f.Curves(), f.allocator);
    EXPECT_EQ(memory->m_ConstantCount, 2u);
    ClipOutput* output = CreateClipOutput(f.Curves(), f.allocator);
    SampleClip(f.clip, 0.5f, *memory, *output);
    const std::vector<float> expected = {0.5f, 5.0f, 15.0f, 130.0f, 7.0f, -3.0f};
    for (uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(output->m_Values[i], expected[i], 1e-5f) << i;
        EXPECT_NEAR(SampleClipCurve(f.clip, 0.5f, *memory, i), expected[i], 1e-5f) << i;
    }
    EXPECT_EQ(SampleClipCurve(f.clip, 99.0f, *memory, 5), -3.0f) << "a constant whatever the time";
    EXPECT_EQ(SampleClipCurve(f.clip, 0.5f, *memory, 6), 0.0f) << "an index past the clip reads nothing";
    DestroyClipOutput(output, f.allocator);
    DestroyClipMemory(memory, f.allocator);

    ClipFixture denseOnly({}, 0, ThirtyOneFrames(), 31, 2, {4.0f});
    ClipMemory* plain = CreateClipMemory(denseOnly.clip, denseOnly.Curves(), denseOnly.allocator);
    // The cache exists only for streamed curves, so code that uses it has to expect null.
    EXPECT_EQ(plain->m_StreamedCache, nullptr);
    ClipOutput* out = CreateClipOutput(3, denseOnly.allocator);
    SampleClip(denseOnly.clip, 2.0f, *plain, *out);
    EXPECT_EQ(out->m_Values[0], 30.0f) << "without streamed curves the dense ones come first";
    EXPECT_EQ(out->m_Values[2], 4.0f);
    ClipOutput* empty = CreateClipOutput(0, denseOnly.allocator);
    // With no curves there is no value array, but the output record itself exists and still has to
    // be destroyed.
    EXPECT_EQ(empty->m_Values, nullptr);
    DestroyClipOutput(empty, denseOnly.allocator);
    DestroyClipOutput(out, denseOnly.allocator);
    DestroyClipMemory(plain, denseOnly.allocator);
    DestroyClipOutput(nullptr, denseOnly.allocator);
}

TEST(Clip, CheckRefusesCurvesThatCannotBeSampled)
{
    // The numbers behind the refusals: a lone time word has no key count after it; 3 keys need 15
    // words where 5 remain; 2 frames of 2 curves need 4 samples where 3 are given.
    const struct
    {
        const char* what;
        std::vector<uint32_t> words;
        uint32_t streamed;
        std::vector<float> samples;
        int32_t frames;
        uint32_t dense;
        const char* reason;
    } cases[] = {
        {"sound", TwoCurveStream(), 2, ThirtyOneFrames(), 31, 2, ""},
        {"a key naming curve 1 of 1", TwoCurveStream(), 1, {}, 0, 0, "a streamed key at word 7 names curve 1 of 1"},
        {"a frame cut short", {FloatWord(0.0f)}, 1, {}, 0, 0, "the streamed curves end inside the frame at word 0"},
        {"more keys than words",
         {FloatWord(0.0f), 3, 0, 0, 0, 0, 0},
         1,
         {},
         0,
         0,
         "the streamed frame at word 0 holds 3 keys"},
        {"dense curves without frames", {}, 0, {}, 0, 2, "2 dense curves have 0 frames"},
        {"too few samples", {}, 0, {1, 2, 3}, 2, 2, "the dense samples hold 3 values, not 2 frames of 2 curves"},
    };
    for (const auto& c : cases)
    {
        ClipFixture f(c.words, c.streamed, c.samples, c.frames, c.dense, {});
        std::string reason;
        EXPECT_EQ(CheckClip(f.clip, reason), *c.reason == '\0') << c.what;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the message may go on after it.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.what << ": " << reason;
    }
}
