#pragma once

// The picture's shape kept in a window of another shape: the largest area of
// the content's aspect that fits the window, centred, with bars on the two
// sides it does not fill.

struct LetterboxRect
{
    int x = 0, y = 0, width = 0, height = 0; // in the window's pixels, from its top left
};

// The area for content of contentWidth x contentHeight in a window of
// windowWidth x windowHeight; the whole window when either size is not positive.
LetterboxRect FitLetterbox(int contentWidth, int contentHeight, int windowWidth, int windowHeight);
