#pragma once

// The half and float side of Blit: conversions between integer layouts and
// half/float layouts, between half and float, and bilinear scaling of
// 4 x 32-bit float images. Other scaling with half or float channels is
// refused with a logged error and leaves the destination unwritten.
//
// Without resampling every routine covers the overlap of the two bitmaps.

#include "Runtime/Graphics/Image/Blitter.h"

void BlitFloat(Bitmap& dst, const Bitmap& src, BlitMode mode);
void ConvertIntegerToFloat(Bitmap& dst, const Bitmap& src);
void ConvertFloatToInteger(Bitmap& dst, const Bitmap& src);
void BilinearFloat4(Bitmap& dst, const Bitmap& src);
void ConvertFloatLayouts(Bitmap& dst, const Bitmap& src);
