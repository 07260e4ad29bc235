#pragma once

// Camera capture for the engine's web-camera texture. This platform has no
// capture framework, so it lists no devices and opens none; what a capture
// session decides for itself (its preset, its frame-rate range, how its image
// is turned for the screen, the bottom-up copy of a frame) is kept here.
// Main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

struct CameraCaptureController;

typedef void (*CameraCaptureDeviceCallback)(void* context, const char* name, bool frontFacing);

// Calls back once per video capture device: never, here.
void CameraCaptureListDevices(CameraCaptureDeviceCallback callback, void* context);
// Null when there is no device at the index (always, here).
CameraCaptureController* CameraCaptureCreate(int deviceIndex, int width, int height, int framesPerSecond,
                                             void* userData);
// Null controllers are ignored.
void CameraCaptureStart(CameraCaptureController* controller);
void CameraCapturePause(CameraCaptureController* controller);
void CameraCaptureStop(CameraCaptureController* controller);
// 0 x 0 before the first frame.
void GetCameraCaptureSize(CameraCaptureController* controller, int* width, int* height);

enum CaptureMediaType
{
    kCaptureVideo = 1,
    kCaptureAudio = 2,
};
enum CaptureAuthorization
{
    kCaptureNotDetermined = 0,
    kCaptureAuthorized = 1,
    kCaptureNotAllowed = 2,
};
// Video and audio are authorized (the system asks nobody); any other type is not allowed.
int CaptureAuthorizationStatus(int mediaType);

// The preset widths in the order a session tries them.
inline constexpr int kCapturePresetWidths[4] = {352, 640, 1280, 1920};
// The preset whose width is nearest the request among those the session can
// use (ties keep the smaller); 0 for the High preset when none can be used.
// Only the width counts.
int PickCapturePresetWidth(int requestedWidth, const bool usable[4]);

struct CaptureFrameRateRange
{
    float minFrameRate;
    float maxFrameRate;
};
// The first range nearest to fps (one that holds it has distance 0); -1 for
// an empty list.
int PickFrameRateRange(float framesPerSecond, const std::vector<CaptureFrameRateRange>& ranges);

// The image's turn for the content orientation (1 portrait, 2 upside down,
// 3 landscape left, 4 landscape right).
int CaptureVideoRotationDegrees(int contentOrientation, bool frontCamera);

// Copies a frame of rows of bytesPerRow bytes into rows of width * 4 bytes,
// the bottom row first.
void CopyCaptureFrameBottomUp(const uint8_t* frame, size_t bytesPerRow, int width, int height, uint8_t* destination);
