/*
 * Expands a compact table of reverb settings into the sound engine's full property records and
 * hands them out by index. Make combines what a row gives with values that are the same for every
 * preset. GetReverbPreset does this for the whole table on its first call and afterwards only
 * looks up, so callers share one constant copy.
 */
#include "Runtime/Audio/ReverbPresets.h"

namespace ReverbPresetsCpp
{
// Only the settings that differ between presets. The rows below are filled by position, so a field
// moved or inserted here must be moved or inserted in each row too.
struct Row
{
    // One less than the row's index: row 0 holds -1 and row 26 holds 25.
    int environment;
    int room, roomHF;
    float decay, hfRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay;
    float diffusion, density;
    unsigned flags;
};

// Levels in mB, times in s; the reflection delays follow the size of each space.
const Row kRows[kReverbPresetCount] = {
    {-1, -10000, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.0f, 0.0f, 0x33F},
    {0, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100.0f, 100.0f, 0x3F},
    {1, -1000, -6000, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 100.0f, 100.0f, 0x3F},
    {2, -1000, -454, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 100.0f, 100.0f, 0x3F},
    {3, -1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 100.0f, 60.0f, 0x3F},
    {4, -1000, -6000, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 100.0f, 100.0f, 0x3F},
    {5, -1000, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 100.0f, 100.0f, 0x3F},
    {6, -1000, -476, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 100.0f, 100.0f, 0x3F},
    {7, -1000, -500, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 100.0f, 100.0f, 0x3F},
    {8, -1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 100.0f, 100.0f, 0x1F},
    {9, -1000, -698, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 100.0f, 100.0f, 0x3F},
    {10, -1000, -1000, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 100.0f, 100.0f, 0x3F},
    {11, -1000, -4000, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 100.0f, 100.0f, 0x3F},
    {12, -1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 100.0f, 100.0f, 0x3F},
    {13, -1000, -237, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 100.0f, 100.0f, 0x3F},
    {14, -1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 100.0f, 100.0f, 0x3F},
    {15, -1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 79.0f, 100.0f, 0x3F},
    {16, -1000, -800, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 50.0f, 100.0f, 0x3F},
    {17, -1000, -2500, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 27.0f, 100.0f, 0x1F},
    {18, -1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 100.0f, 100.0f, 0x3F},
    {19, -1000, -2000, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 21.0f, 100.0f, 0x3F},
    {20, -1000, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 100.0f, 100.0f, 0x1F},
    {21, -1000, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 80.0f, 60.0f, 0x3F},
    {22, -1000, -4000, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 100.0f, 100.0f, 0x3F},
    {23, -1000, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 100.0f, 100.0f, 0x1F},
    {24, -1000, -400, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 100.0f, 100.0f, 0x1F},
    {25, -1000, -151, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 100.0f, 100.0f, 0x1F},
};

SoundEngine::ReverbProperties Make(const Row& row)
{
    SoundEngine::ReverbProperties p;
    p.instance = 0;
    p.environment = row.environment;
    // A constant, separate from the row's own diffusion, which goes into p.diffusion further down.
    p.environmentDiffusion = 1.0f;
    p.room = row.room;
    p.roomHF = row.roomHF;
    p.roomLF = 0;
    p.decayTime = row.decay;
    p.decayHFRatio = row.hfRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = row.reflections;
    p.reflectionsDelay = row.reflectionsDelay;
    p.reverb = row.reverb;
    p.reverbDelay = row.reverbDelay;
    p.modulationTime = 0.25f;
    p.modulationDepth = 0.0f;
    p.hfReference = 5000.0f;
    p.lfReference = 250.0f;
    p.diffusion = row.diffusion;
    p.density = row.density;
    p.flags = row.flags;
    return p;
}
} // namespace ReverbPresetsCpp

const SoundEngine::ReverbProperties& GetReverbPreset(int preset)
{
    // Built by the first caller; the language runs a local static's initializer once even if
    // several threads arrive together.
    static const auto table = []
    {
        // The array sits in a struct because a lambda cannot return a bare array.
        struct Table
        {
            SoundEngine::ReverbProperties rows[kReverbPresetCount];
        } t;
        for (int i = 0; i < kReverbPresetCount; ++i)
            t.rows[i] = ReverbPresetsCpp::Make(ReverbPresetsCpp::kRows[i]);
        return t;
    }();
    // Any index outside 0 to 26 gets row 0, the reverb turned off. That includes
    // kReverbPresetUser, which is 27, so a zone with its own fields must not take them from here.
    if (preset < 0 || preset >= kReverbPresetCount)
        preset = 0;
    // The table is static, so the reference stays valid after the call.
    return table.rows[preset];
}
