#pragma once

// The sRGB curve that colour properties go through when the engine renders in
// linear colour space, and the seam through which the player tells this layer
// which colour space is active (0 gamma, 1 linear).

typedef int (*ActiveColorSpaceFunc)();

void SetActiveColorSpaceFunc(ActiveColorSpaceFunc func);
bool IsActiveColorSpaceLinear();

float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
