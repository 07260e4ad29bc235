#pragma once

// Two-dimensional gradient noise (Perlin's improved noise sampled on the z = 0
// plane). Symmetric in the sign of each argument; 0 at integer points; the
// result lies in about -1 to 1.
float PerlinNoise2D(float x, float y);
