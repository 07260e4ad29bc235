#pragma once

// Camera capture for the engine's web-camera texture. This platform has no
// capture framework: it lists no devices and opens none, unless a test or
// tool puts in cameras of its own with scripted frames (the fake cameras
// below). What a capture session decides for itself (its preset, its
// frame-rate range, how its image is turned for the screen, the bottom-up
// copy of a frame) is kept here. Main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CameraCaptureController;

typedef void (*CameraCaptureDeviceCallback)(void* context, const char* name, bool frontFacing);

// Calls back once per video capture device: never, here.
void CameraCaptureListDevices(CameraCaptureDeviceCallback callback, void* context);
// Null when there is no device at the index (always, here).
CameraCaptureController* CameraCaptureCreate(int deviceIndex, int width, int height, int framesPerSecond,
                                             void* userData);
// Null controllers are ignored. Stop also releases the controller.
void CameraCaptureStart(CameraCaptureController* controller);
void CameraCapturePause(CameraCaptureController* controller);
void CameraCaptureStop(CameraCaptureController* controller);
// 0 x 0 before the first frame.
void GetCameraCaptureSize(CameraCaptureController* controller, int* width, int* height);
// Copies the current frame into destination as rows of width * 4 bytes (BGRA),
// the bottom row first; width and height must be the frame's size (else
// nothing is copied and false comes back).
bool OrvexCameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int width, int height);
// The image's turn for the current content orientation (see CaptureVideoRotationDegrees).
int OrvexCameraCaptureVideoRotationDeg(CameraCaptureController* controller);
// Whether the current frame's native texture is upside down.
bool CameraCaptureIsFlipped(CameraCaptureController* controller);
// Whether frames can reach the GPU as native textures without a copy (no
// video texture cache here).
bool CameraCaptureHasVideoTextureCache();
// The content orientation the rotation follows (1 portrait .. 4 landscape
// right); the shell sets it, landscape left until then.
void SetCameraCaptureContentOrientation(int orientation);

// Frames reach the engine through this callback, with the frame's native
// texture and the user data of the controller's creation.
typedef void (*CameraCaptureFrameCallback)(void* userData, intptr_t nativeTexture);
void SetCameraCaptureFrameCallback(CameraCaptureFrameCallback callback);

// Fake cameras for tests and tools, listed in this order.
struct FakeCamera
{
    std::string name;
    bool frontFacing = false;
};
// Replaces the cameras (empty: none again); running controllers of removed
// cameras stop getting frames.
void SetFakeCameras(const std::vector<FakeCamera>& cameras);
// A frame of the camera: width x height BGRA pixels, rows top first. Every
// running controller of the camera takes it and calls the frame callback;
// the number of controllers that did comes back.
int PushFakeCameraFrame(int cameraIndex, int width, int height, const std::vector<uint8_t>& bgra);
// How many times the camera's frames were read into memory (tests).
int GetFakeCameraReadCount(int cameraIndex);
// The size a controller was asked for at its creation (tests).
void GetCameraCaptureRequest(CameraCaptureController* controller, int* width, int* height, int* framesPerSecond);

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
