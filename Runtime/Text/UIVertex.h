#pragma once

// The vertex text layout writes (field order and widths of the script struct
// UIVertex); the layout fills position, colour and uv0.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

struct UIVertex
{
    Vector3f position{0, 0, 0};
    Vector3f normal{0, 0, -1};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0, 0};
    Vector2f uv1{0, 0};
    Vector4f tangent{1, 0, 0, -1};
};

static_assert(sizeof(UIVertex) == 60, "UIVertex matches the script struct");
