#include "Host/Media/CameraCapture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

void CameraCaptureListDevices(CameraCaptureDeviceCallback, void*) {}

CameraCaptureController* CameraCaptureCreate(int, int, int, int, void*)
{
    return nullptr;
}

void CameraCaptureStart(CameraCaptureController*) {}

void CameraCapturePause(CameraCaptureController*) {}

void CameraCaptureStop(CameraCaptureController*) {}

void GetCameraCaptureSize(CameraCaptureController*, int* width, int* height)
{
    *width = 0;
    *height = 0;
}

int CaptureAuthorizationStatus(int mediaType)
{
    return mediaType == kCaptureVideo || mediaType == kCaptureAudio ? kCaptureAuthorized : kCaptureNotAllowed;
}

int PickCapturePresetWidth(int requestedWidth, const bool usable[4])
{
    int best = -10000;
    int choice = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int width = kCapturePresetWidths[i];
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
        const float clamped = std::fmin(std::fmax(framesPerSecond, ranges[i].minFrameRate), ranges[i].maxFrameRate);
        const float distance = std::fabs(framesPerSecond - clamped);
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
    const size_t rowBytes = size_t(width) * 4;
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + size_t(row) * rowBytes, frame + size_t(height - 1 - row) * bytesPerRow, rowBytes);
}
