/*
 * Holds the player options as plain public fields and defines their stream layout in the Transfer
 * template. Nested structs bring their own Transfer, which the outer one calls. Two old encodings
 * are rewritten during the transfer, while ranges are enforced separately in CheckConsistency.
 * Callers that want the usable colour space should ask GetEffectiveColorSpace instead of reading
 * the field, and code that may run before the settings exist should start from
 * GetPlayerSettingsRaw.
 */
#pragma once

// Options chosen when the content was built. Filled once at start-up from the
// main data and read-only afterwards; many fields belong to other platforms and
// only travel through the stream.

#include <string>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// Serialized as a "Vector2f" pair of x and y.
struct CursorHotspot : Vector2f
{
    // The name the stream knows the type by, which differs from the C++ name and must not follow a
    // rename of the struct.
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct AspectRatios
{
    // In memory "Others" comes first; the stream has it last.
    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these calls, not the order of the members, is the stored order. The names
        // contain colons, so they cannot be derived from the member names.
        transfer.Transfer(ratio4x3, "4:3");
        transfer.Transfer(ratio5x4, "5:4");
        transfer.Transfer(ratio16x10, "16:10");
        transfer.Transfer(ratio16x9, "16:9");
        transfer.Transfer(others, "Others");
    }
};

// The instance in use sits in the kPlayerSettings manager slot. A new stored field needs both a
// member with a default here and a line in Transfer; without the line it would keep its default
// whatever the data holds.
class PlayerSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    PlayerSettings(MemLabelId label, ObjectCreationMode mode);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Runs the base check, then brings m_RenderingPath into 0 to 2 and m_ActiveColorSpace into 0
    // to 1.
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Orientation index 0 Portrait, 1 PortraitUpsideDown, 2 LandscapeRight, 3 LandscapeLeft.
    bool GetAutorotationAllowed(int orientation) const;
    // The stored colour space when linear rendering is supported, else 0. Once the field is
    // clamped the result is 0 or 1, which keeps it distinct from the -1 that GetActiveColorSpace
    // gives for missing settings.
    int GetEffectiveColorSpace() const;
    // Returned as stored: unlike m_RenderingPath, this value is not clamped.
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    // Makes the default cursor texture and hotspot the current cursor.
    void ApplyDefaultCursor();

    // Registers the alternative names of the two web screen size fields, so it must run before
    // data that uses them is read.
    static void InitializeClass();
    // Applies the cursor of settings that already exist when the class callbacks run, and does
    // nothing when there are none.
    static void PostInitializeClass();

    bool AndroidProfiler = false;
    int defaultScreenOrientation = 4;
    int targetDevice = 2;
    int targetGlesGraphics = 1;
    // 4 stands for any API; Transfer turns an old 9000 into it.
    int targetIOSGraphics = -1;
    // In the current coding 0 means native and 6 means 640 x 960.
    int targetResolution = 0;
    int accelerometerFrequency = 60;
    std::string companyName;
    std::string productName;
    // Resolved at the moment the cursor is applied; a null result means no cursor is set.
    PPtr<Object> defaultCursor;
    CursorHotspot cursorHotspot;
    int defaultScreenWidth = 1024;
    int defaultScreenHeight = 768;
    int defaultScreenWidthWeb = 960;
    int defaultScreenHeightWeb = 600;
    int m_RenderingPath = 1;
    int m_MobileRenderingPath = 1;
    // The space the content asks for, not necessarily the one in effect.
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int iosShowActivityIndicatorOnLoading = -1;
    int androidShowActivityIndicatorOnLoading = -1;
    int displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    // GetAutorotationAllowed gives right index 2 and left index 3, the same order as these two
    // fields.
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool unusedFlag = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int macFullscreenMode = 2;
    int d3d9FullscreenMode = 1;
    bool d3d11ForceExclusiveMode = false;
    unsigned int xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int videoMemoryForVertexBuffers = 0;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
};

// Clamps the two ranged fields; everything else is taken as stored.
void ClampPlayerSettings(PlayerSettings& settings);

PlayerSettings& GetPlayerSettings();
// Null while the manager slot is empty, so the result needs a check before use.
PlayerSettings* GetPlayerSettingsRaw();
// -1 while no player settings exist, else the effective colour space.
int GetActiveColorSpace();

// Whether the graphics device renders in linear space; installed by the
// graphics layer once it knows its capabilities (null: not supported).
typedef bool (*LinearRenderingSupportedFunc)();
// The function is called again for each colour space lookup and its answer is not cached, so a
// change in the device's support shows at once.
void SetLinearRenderingSupportedQuery(LinearRenderingSupportedFunc query);
// Whether a graphics device exists (gates the cursor set-up on awake).
typedef bool (*GraphicsDeviceExistsFunc)();
// While no query is installed, a load counts as having no device and the awake step sets no
// cursor.
void SetGraphicsDeviceExistsQuery(GraphicsDeviceExistsFunc query);

// RegisterPlayerClasses already calls this, so start-up code needs just one of the two.
void RegisterPlayerSettingsClass();

// Hands the callbacks of the player's settings and input classes to the class
// registry (these classes live outside the core's class list).
void RegisterPlayerClasses();

// Names, order and Align calls together form the stored layout, so moving, renaming or dropping a
// line changes how existing data is understood. The base class goes first, then the fields below.
// What happens to each field is up to the TransferFunction, so this one body serves every kind of
// transfer it is instantiated for.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // Closes a run of flags, here a single one, before the integers start. The other runs in this
    // method end the same way, so a flag added to a run belongs before its Align.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    // The rewrite after this call tests only the value, not the version of the data. A 9000
    // becomes 4, and 4 is left alone, so running it twice changes nothing more.
    transfer.Transfer(targetIOSGraphics, "targetIOSGraphics");
    // Older data used 9000 for "any API".
    if (targetIOSGraphics == 9000)
        targetIOSGraphics = 4;
    transfer.Transfer(targetResolution, "targetResolution");
    // Older resolution codes: 2 meant native, 1 meant 640 x 960.
    if (targetResolution == 2)
        targetResolution = 0;
    else if (targetResolution == 1)
        targetResolution = 6;
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot", 0x200000);
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    // Data may hold this field as defaultWebScreenWidth and the next as defaultWebScreenHeight;
    // InitializeClass registers both conversions to the names used here.
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // This name and the next contain spaces, unlike their members. They are the stored names and
    // must stay as they are.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    // Keeps its place in the run although the name says it is unused; without this line the flags
    // after it would move in the layout.
    transfer.Transfer(unusedFlag, "unusedFlag");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11ForceExclusiveMode, "d3d11ForceExclusiveMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    // The nested Transfer passes five flags and has no Align of its own, so the one that closes
    // them follows here.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Align();
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Align();
}
