/*
 * Turns a device model string into a generation code, and that code into a pixel density and a
 * start-up rendering size; it also compares version texts. The model comes from the override or
 * from uname. The generation is looked up from the model and the density from the generation, and
 * both are kept in atomics for later calls. Setting an override clears both, so the next query
 * walks the chain again. The lookup and comparison functions touch no shared state.
 */
#include "Host/UIKit/DeviceModel.h"

#include <climits>

#include <sys/utsname.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace DeviceModel
{
namespace
{
// Kept answers are read from other threads (the graphics set-up, the job
// scheduler), so they are atomics rather than plain variables.
// The generation worked out for the model in force; kNotWorkedOut until then.
constexpr int kNotWorkedOut = INT_MIN;
std::atomic<int> gGeneration{kNotWorkedOut};
// Negative means not worked out or not known; GetDeviceDPI trusts only values of 0 and up.
std::atomic<float> gDPI{-1.0f};
std::mutex gModelMutex;
// Guarded by gModelMutex, since a string cannot be read while another thread replaces it.
std::optional<std::string> gModelOverride;

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix just compares unequal, so no length check is needed.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The number after the comma of "iPad4,7"; 0 when there is none (as atoi).
int NumberAfterComma(const std::string& model)
{
    const size_t comma = model.find(',');
    return comma == std::string::npos ? 0 : std::atoi(model.c_str() + comma + 1);
}
} // namespace

// The order of the rules matters. The bare family prefixes at the end catch what no earlier rule
// took, so "iPhone8,1" gives 10001; a rule for a new model must stand above them.
int GenerationFromModel(const std::string& m)
{
    if (m == "iPhone2,1")
        return 3;
    if (StartsWith(m, "iPhone3,"))
        return 8;
    if (StartsWith(m, "iPhone4,"))
        return 11;
    // "iPhone5,2" gives 13 and "iPhone5,3" gives 17.
    if (StartsWith(m, "iPhone5,"))
        return NumberAfterComma(m) < 3 ? 13 : 17;
    if (StartsWith(m, "iPhone6,"))
        return 18;
    if (StartsWith(m, "iPhone7,2"))
        return 21;
    if (StartsWith(m, "iPhone7,1"))
        return 22;
    if (m == "iPod1,1")
        return 4;
    if (m == "iPod2,1")
        return 5;
    if (m == "iPod3,1")
        return 6;
    if (m == "iPod4,1")
        return 9;
    if (StartsWith(m, "iPod5,"))
        return 14;
    if (m == "iPad1,1")
        return 7;
    if (StartsWith(m, "iPad2,"))
        return NumberAfterComma(m) < 5 ? 10 : 15;
    if (StartsWith(m, "iPad3,"))
        return NumberAfterComma(m) < 4 ? 12 : 16;
    if (StartsWith(m, "iPad4,"))
    {
        const int n = NumberAfterComma(m);
        // "iPad4,3" gives 19, "iPad4,6" gives 20 and "iPad4,7" gives 23.
        return n < 4 ? 19 : n <= 6 ? 20 : 23;
    }
    // "iPad5,1" and "iPad5,2" fall through to the general iPad code, 10002.
    if (StartsWith(m, "iPad5,") && NumberAfterComma(m) >= 3)
        return 24;
    if (StartsWith(m, "iPhone"))
        return 10001;
    if (StartsWith(m, "iPad"))
        return 10002;
    if (StartsWith(m, "iPod"))
        return 10003;
    return 0;
}

float DPIForGeneration(int generation)
{
    switch (generation)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 15:
        return 163.0f;
    case 7:
    case 10:
        return 132.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 10001:
    case 10003:
        return 326.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 10002:
        return 264.0f;
    case 22:
        return 401.0f;
    default:
        return -1.0f;
    }
}

RenderingSize RenderingResolutionFor(int targetResolution, int generation, int screenWidth, int screenHeight)
{
    // Settings 5 to 7 are fixed sizes that ignore both the screen and the generation.
    switch (targetResolution)
    {
    case 5:
        return {320, 480};
    case 6:
        return {640, 960};
    case 7:
        return {768, 1024};
    default:
        break;
    }
    // Single-precision factors, widened: 0.6f is 0.6000000238418579.
    double factor = 1.0;
    // On a 640 x 960 screen, setting 3 gives generation 8 a size of 384 x 576; other settings than
    // 3 and 4 keep the factor 1.
    if (targetResolution == 3)
        factor = generation == 8 ? double(0.6f) : generation == 7 ? 0.5 : 0.75;
    else if (targetResolution == 4)
        factor = generation == 8 ? double(0.8f) : generation == 7 ? 0.75 : 1.0;
    // The casts drop the fraction: 750 x 1334 at 0.75 becomes 562 x 1000.
    return {int(screenWidth * factor), int(screenHeight * factor)};
}

int CompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j])))
        {
            // Digit runs compare as numbers: leading zeros aside, the longer run is larger.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            // The runs are equally long here, so character order is numeric order. Runs of zeros
            // only are both empty by now and compare equal.
            const int c = a.compare(i, ei - i, b, j, ej - j);
            if (c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // With all else equal the text with something left over is the later one: "7.0" comes after
    // "7".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool IsVersionInRange(const std::string& version, const std::string& min, const std::string& max)
{
    return CompareVersions(version, min) >= 0 && CompareVersions(version, max) < 0;
}

std::string GetDeviceModel()
{
    {
        // The copy is made under the lock, which is released before uname is asked.
        std::lock_guard<std::mutex> lock(gModelMutex);
        if (gModelOverride)
            return *gModelOverride;
    }
    struct utsname name;
    if (uname(&name) != 0)
        return std::string();
    return name.machine;
}

int GetDeviceGeneration()
{
    // Unknown ones too: the renderer asks every frame, and the model changes
    // only through the override, which forgets this.
    const int kept = gGeneration.load();
    if (kept != kNotWorkedOut)
        return kept;
    const int generation = GenerationFromModel(GetDeviceModel());
    gGeneration.store(generation);
    return generation;
}

float GetDeviceDPI()
{
    const float kept = gDPI.load();
    if (kept >= 0.0f)
        return kept;
    const float dpi = DPIForGeneration(GetDeviceGeneration());
    // An unknown density is not kept, but asking again is cheap because the generation is.
    if (dpi >= 0.0f)
        gDPI.store(dpi);
    return dpi;
}

void SetDeviceModelOverride(std::optional<std::string> model)
{
    std::lock_guard<std::mutex> lock(gModelMutex);
    gModelOverride = std::move(model);
    // Both are forgotten together, as the density is derived from the generation.
    gGeneration.store(kNotWorkedOut);
    gDPI.store(-1.0f);
}
} // namespace DeviceModel
