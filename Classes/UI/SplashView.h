#pragma once

// Draws the splash screen (the launch picture, turned upright, and the
// activity spinner over it) into the main framebuffer of a GL host, between
// the start of graphics and the first engine frame. The engine's device may
// already own the context: every GL state this touches is put back as found,
// so the device's cached state stays true. Main thread, context current.

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/UI/SplashScreen.h"

class GLESHost;

// An RGBA8 picture, rows from the bottom.
struct SplashPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Reads a PNG file; false with the reason when it is missing or no picture.
bool LoadSplashPicture(const std::string& path, SplashPicture& out, std::string& error);

struct SplashFrame
{
    const SplashPicture* picture = nullptr; // null or empty: only the black ground
    // The splash view: bounds (points) and transform about its centre.
    float boundsWidth = 0, boundsHeight = 0;
    SplashTransform transform;
    // The screen, points.
    float screenWidth = 0, screenHeight = 0;
    const ActivityIndicator* spinner = nullptr;
    double time = 0; // seconds, turns the spinner
};

// The spinner: its spokes and the one that is brightest at a time.
constexpr int kActivityIndicatorSpokes = 12;
// Spoke 0 points up; spokes follow clockwise on the screen.
int ActivityIndicatorLeadingSpoke(double time);
// Opacity of a spoke: 1 for the leading one, fading behind it.
float ActivityIndicatorSpokeAlpha(int spoke, double time);
// Outer radius of the spinner's spokes, in points, for its style.
float ActivityIndicatorRadius(int style);

// False (and nothing drawn) when the host has no GL context.
bool DrawSplashFrame(GLESHost& host, const SplashFrame& frame);
