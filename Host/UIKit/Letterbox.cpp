/*
 * Scales the content to the window's full width or height, whichever fits, and centres it.
 */
#include "Host/UIKit/Letterbox.h"

#include <cmath>

LetterboxRect FitLetterbox(int contentWidth, int contentHeight, int windowWidth, int windowHeight)
{
    LetterboxRect rect;
    rect.width = windowWidth;
    rect.height = windowHeight;
    if (contentWidth <= 0 || contentHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return rect;
    // Compared as products, so that a window of the content's shape has no bars at all.
    const long long wide = static_cast<long long>(windowWidth) * contentHeight;
    // For 640 x 480 in 1920 x 1080, wide is 921600 and tall 691200, so the width shrinks to 1440
    // and x becomes 240. The products are 64-bit to avoid int overflow.
    const long long tall = static_cast<long long>(windowHeight) * contentWidth;
    if (wide > tall)
        rect.width = static_cast<int>(std::lround(double(windowHeight) * contentWidth / contentHeight));
    else if (wide < tall)
        rect.height = static_cast<int>(std::lround(double(windowWidth) * contentHeight / contentWidth));
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}
