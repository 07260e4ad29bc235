/*
 * Converts quaternion curves to and from packed records. Compression stores key times as
 * differences of hundredths, then the values, then one or two blocks of slopes. Decompression
 * first checks that the stored counts agree, then lets UnpackKeyTimes size the key array into
 * which values and slopes are written.
 */
#include "Runtime/Graphics/Mesh/CompressedRotationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void PackKeyTimes(PackedIntVector& times, const AnimationCurveQuaternion& curve)
{
    const int count = curve.GetKeyCount();
    // Starting from 0 keeps the offsets non-negative, which the unsigned cast needs, and leaves a
    // curve that starts late at its own times.
    float smallest = 0.0f;
    for (int i = 0; i < count; ++i)
        smallest = std::min(smallest, curve.GetKey(i).time);
    std::vector<uint32_t> differences(static_cast<size_t>(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        // Truncates to hundredths: times 0, 0.5 and 1.25 give 0, 50 and 125, stored as 0, 50 and
        // 75.
        const uint32_t q = uint32_t((curve.GetKey(i).time - smallest) * 100.0f);
        differences[size_t(i)] = q - previous;
        previous = q;
    }
    PackInts(times, differences.data(), uint32_t(count));
}

void UnpackKeyTimes(const PackedIntVector& times, AnimationCurveQuaternion& curve)
{
    const std::vector<uint32_t> differences = UnpackInts(times);
    AnimationCurveQuaternion::KeyframeContainer& keys = curve.GetKeysForEdit();
    keys.resize(differences.size());
    uint32_t sum = 0;
    for (size_t i = 0; i < differences.size(); ++i)
    {
        sum += differences[i];
        keys[i].time = float(sum) * 0.01f;
    }
    curve.ResetCache();
}

void CompressRotationCurve(CompressedAnimationCurve& record, const QuaternionCurve& curve)
{
    record.m_Path = curve.path;
    const AnimationCurveQuaternion& c = curve.curve;
    PackKeyTimes(record.m_Times, c);
    const int count = c.GetKeyCount();
    std::vector<Quaternionf> values(static_cast<size_t>(count));
    // In slopes of all keys come first, then the out slopes: with 3 keys, floats 0 to 11 and 12 to
    // 23. When both halves match, only the first is packed.
    std::vector<float> slopes(static_cast<size_t>(count) * 8);
    bool sameSlopes = true;
    for (int i = 0; i < count; ++i)
    {
        const auto& key = c.GetKey(i);
        values[size_t(i)] = key.value;
        const float in[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
        const float out[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
        std::memcpy(&slopes[size_t(i) * 4], in, sizeof(in));
        std::memcpy(&slopes[size_t(count) * 4 + size_t(i) * 4], out, sizeof(out));
        // A bitwise test, so 0.0 against -0.0 counts as different and keeps both blocks.
        sameSlopes &= std::memcmp(in, out, sizeof(in)) == 0;
    }
    PackQuaternions(record.m_Values, values.data(), uint32_t(count));
    const int floatCount = sameSlopes ? count * 4 : count * 8;
    PackFloats(record.m_Slopes, slopes.data(), 1, 4, floatCount, 6, false);
    record.m_PreInfinity = c.GetPreInfinity();
    record.m_PostInfinity = c.GetPostInfinity();
}

bool DecompressRotationCurve(const CompressedAnimationCurve& record, QuaternionCurve& curve)
{
    curve.path = record.m_Path;
    // Emptied before the checks, so a refused record leaves no old keys behind; the path is
    // already replaced by then.
    curve.curve.GetKeysForEdit().clear();
    curve.curve.ResetCache();
    const uint32_t n = record.m_Times.m_NumItems;
    // Four floats per key mean shared slopes, eight mean separate ones. The 64-bit products cannot
    // wrap for a large stored count.
    if (!record.m_Times.IsConsistent() || !record.m_Values.IsConsistent() || !record.m_Slopes.IsConsistent() ||
        record.m_Values.m_NumItems != n ||
        (record.m_Slopes.m_NumItems != uint64_t(n) * 4 && record.m_Slopes.m_NumItems != uint64_t(n) * 8))
        return false;
    // Has to run before the loop below, which indexes the key array sized here.
    UnpackKeyTimes(record.m_Times, curve.curve);
    const std::vector<Quaternionf> values = UnpackQuaternions(record.m_Values);
    std::vector<float> slopes(record.m_Slopes.m_NumItems);
    UnpackFloats(record.m_Slopes, slopes.data(), 1, 4, 0, -1);
    const bool separateOut = record.m_Slopes.m_NumItems == uint64_t(n) * 8;
    AnimationCurveQuaternion::KeyframeContainer& keys = curve.curve.GetKeysForEdit();
    for (uint32_t i = 0; i < n; ++i)
    {
        keys[i].value = values[i];
        const float* in = &slopes[size_t(i) * 4];
        const float* out = separateOut ? &slopes[size_t(n) * 4 + size_t(i) * 4] : in;
        keys[i].inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        keys[i].outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    curve.curve.SetPreInfinity(record.m_PreInfinity);
    curve.curve.SetPostInfinity(record.m_PostInfinity);
    return true;
}
