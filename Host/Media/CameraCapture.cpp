/*
 * Imitates a camera capture service with one process-wide state: a list of fake cameras, the open
 * controllers, a frame callback and the content orientation. A pushed frame is stored in the
 * running controllers of its camera and announced through the callback, and the engine side then
 * reads it back bottom row first. A controller must be created and started before it takes frames,
 * and stopping it frees it. The remaining functions are pure calculations that need none of this
 * state.
 */
#include "Host/Media/CameraCapture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// One opened camera, allocated by CameraCaptureCreate and freed by CameraCaptureStop. The
// requested size is only remembered; width and height come from the last pushed frame.
struct CameraCaptureController
{
    int camera = 0;
    int requestedWidth = 0;
    int requestedHeight = 0;
    int framesPerSecond = 0;
    void* userData = nullptr;
    bool running = false;
    int width = 0;
    int height = 0;
    // The current frame, rows top first.
    std::vector<uint8_t> frame;
    // Counts the frames taken and is handed to the callback in place of a native texture, so the
    // first frame passes 1.
    intptr_t frameNumber = 0;
};

namespace CameraCaptureCpp
{
// reads runs parallel to cameras, one counter per index, so the two must change size together.
struct State
{
    std::vector<FakeCamera> cameras;
    std::vector<int> reads;
    std::vector<CameraCaptureController*> controllers;
    CameraCaptureFrameCallback callback = nullptr;
    int orientation = 3;
};

State& GetState()
{
    // A function-local static is built on the first call, so callers do not depend on the order in
    // which other statics are initialised.
    static State state;
    return state;
}
} // namespace CameraCaptureCpp

void CameraCaptureListDevices(CameraCaptureDeviceCallback callback, void* context)
{
    // The name pointer belongs to the stored camera and is valid only until SetFakeCameras
    // replaces the list.
    for (const FakeCamera& camera : CameraCaptureCpp::GetState().cameras)
        callback(context, camera.name.c_str(), camera.frontFacing);
}

CameraCaptureController* CameraCaptureCreate(int deviceIndex, int width, int height, int framesPerSecond,
                                             void* userData)
{
    CameraCaptureCpp::State& state = CameraCaptureCpp::GetState();
    if (deviceIndex < 0 || size_t(deviceIndex) >= state.cameras.size())
        return nullptr;
    auto* controller = new CameraCaptureController();
    // The controller keeps the index and not the camera, so after the list is replaced it follows
    // whatever camera then has this index.
    controller->camera = deviceIndex;
    controller->requestedWidth = width;
    controller->requestedHeight = height;
    controller->framesPerSecond = framesPerSecond;
    controller->userData = userData;
    state.controllers.push_back(controller);
    return controller;
}

void CameraCaptureStart(CameraCaptureController* controller)
{
    if (controller != nullptr)
        controller->running = true;
}

void CameraCapturePause(CameraCaptureController* controller)
{
    if (controller != nullptr)
        controller->running = false;
}

void CameraCaptureStop(CameraCaptureController* controller)
{
    if (controller == nullptr)
        return;
    auto& controllers = CameraCaptureCpp::GetState().controllers;
    // The pointer leaves the list before the delete, so a later pushed frame cannot reach freed
    // memory through it.
    for (size_t i = 0; i < controllers.size(); ++i)
        if (controllers[i] == controller)
        {
            controllers.erase(controllers.begin() + long(i));
            break;
        }
    delete controller;
}

void GetCameraCaptureSize(CameraCaptureController* controller, int* width, int* height)
{
    *width = controller != nullptr ? controller->width : 0;
    *height = controller != nullptr ? controller->height : 0;
}

bool OrvexCameraCaptureReadToMemory(CameraCaptureController* controller, void* destination, int width, int height)
{
    // Before the first frame the size is 0 x 0, so a 0 x 0 request would pass the equality tests;
    // the tests for positive sizes refuse it.
    if (controller == nullptr || width != controller->width || height != controller->height || width <= 0 ||
        height <= 0)
        return false;
    CameraCaptureCpp::State& state = CameraCaptureCpp::GetState();
    // The camera list may have shrunk since the controller was made. The read is then not counted,
    // but the last frame is still copied.
    if (size_t(controller->camera) < state.reads.size())
        state.reads[size_t(controller->camera)]++;
    CopyCaptureFrameBottomUp(controller->frame.data(), size_t(width) * 4, width, height,
                             static_cast<uint8_t*>(destination));
    return true;
}

int OrvexCameraCaptureVideoRotationDeg(CameraCaptureController* controller)
{
    CameraCaptureCpp::State& state = CameraCaptureCpp::GetState();
    // A null controller or a camera no longer in the list counts as a back camera.
    const bool front = controller != nullptr && size_t(controller->camera) < state.cameras.size() &&
                       state.cameras[size_t(controller->camera)].frontFacing;
    return CaptureVideoRotationDegrees(state.orientation, front);
}

bool CameraCaptureIsFlipped(CameraCaptureController*)
{
    return false;
}

bool CameraCaptureHasVideoTextureCache()
{
    return false;
}

void SetCameraCaptureContentOrientation(int orientation)
{
    CameraCaptureCpp::GetState().orientation = orientation;
}

void SetCameraCaptureFrameCallback(CameraCaptureFrameCallback callback)
{
    CameraCaptureCpp::GetState().callback = callback;
}

void SetFakeCameras(const std::vector<FakeCamera>& cameras)
{
    CameraCaptureCpp::State& state = CameraCaptureCpp::GetState();
    state.cameras = cameras;
    // Read counts start again at 0 for the new list.
    state.reads.assign(cameras.size(), 0);
}

int PushFakeCameraFrame(int cameraIndex, int width, int height, const std::vector<uint8_t>& bgra)
{
    CameraCaptureCpp::State& state = CameraCaptureCpp::GetState();
    // The buffer must have exactly width * height * 4 bytes, because readers later take rows of
    // width * 4 bytes with no padding. The factors are widened first so that the product is not
    // computed in int.
    if (cameraIndex < 0 || size_t(cameraIndex) >= state.cameras.size() || width <= 0 || height <= 0 ||
        bgra.size() != size_t(width) * size_t(height) * 4)
        return 0;
    int delivered = 0;
    // A callback may stop its controller: walk a copy.
    const std::vector<CameraCaptureController*> controllers = state.controllers;
    for (CameraCaptureController* controller : controllers)
    {
        if (controller->camera != cameraIndex || !controller->running)
            continue;
        controller->width = width;
        controller->height = height;
        controller->frame = bgra;
        controller->frameNumber++;
        delivered++;
        // The callback comes last because it may free its own controller; nothing after it in this
        // pass reads the controller.
        if (state.callback != nullptr)
            state.callback(controller->userData, controller->frameNumber);
    }
    return delivered;
}

int GetFakeCameraReadCount(int cameraIndex)
{
    CameraCaptureCpp::State& state = CameraCaptureCpp::GetState();
    return cameraIndex >= 0 && size_t(cameraIndex) < state.reads.size() ? state.reads[size_t(cameraIndex)] : 0;
}

void GetCameraCaptureRequest(CameraCaptureController* controller, int* width, int* height, int* framesPerSecond)
{
    *width = controller != nullptr ? controller->requestedWidth : 0;
    *height = controller != nullptr ? controller->requestedHeight : 0;
    *framesPerSecond = controller != nullptr ? controller->framesPerSecond : 0;
}

int CaptureAuthorizationStatus(int mediaType)
{
    return mediaType == kCaptureVideo || mediaType == kCaptureAudio ? kCaptureAuthorized : kCaptureNotAllowed;
}

int PickCapturePresetWidth(int requestedWidth, const bool usable[4])
{
    // A start value far from the real presets: a request above -4824 is nearer to 352 than to
    // -10000, so the first usable preset is accepted.
    int best = -10000;
    int choice = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int width = kCapturePresetWidths[i];
        // The strict comparison settles ties: 496 is 144 away from both 352 and 640, and 352 was
        // tried first.
        if (std::abs(requestedWidth - width) < std::abs(requestedWidth - best) && usable[i])
        {
            best = width;
            choice = width;
        }
    }
    return choice;
}

int PickFrameRateRange(float framesPerSecond, const std::vector<CaptureFrameRateRange>& ranges)
{
    int choice = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        // The distance is how far the rate must move to enter the range: 120 clamps to 30 in 2..30
        // (distance 90) and to 60 in 2..60 (distance 60).
        const float clamped = std::fmin(std::fmax(framesPerSecond, ranges[i].minFrameRate), ranges[i].maxFrameRate);
        const float distance = std::fabs(framesPerSecond - clamped);
        // The first range is taken whatever its distance, since bestDistance holds no real value
        // until then.
        if (choice < 0 || distance < bestDistance)
        {
            choice = int(i);
            bestDistance = distance;
        }
    }
    return choice;
}

int CaptureVideoRotationDegrees(int contentOrientation, bool frontCamera)
{
    // In the two landscape cases a front camera is turned 180 degrees from a back camera; in the
    // portrait cases both turn alike.
    switch (contentOrientation)
    {
    case 1:
        return 90;
    case 2:
        return 270;
    case 3:
        return frontCamera ? 180 : 0;
    case 4:
        return frontCamera ? 0 : 180;
    default:
        return 0;
    }
}

void CopyCaptureFrameBottomUp(const uint8_t* frame, size_t bytesPerRow, int width, int height, uint8_t* destination)
{
    // The source stride may be larger than this, in which case the padding is dropped. With 3
    // rows, destination row 0 takes source row 2. The buffers must not overlap, as memcpy
    // requires.
    const size_t rowBytes = size_t(width) * 4;
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + size_t(row) * rowBytes, frame + size_t(height - 1 - row) * bytesPerRow, rowBytes);
}
