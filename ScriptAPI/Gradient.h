#pragma once

// OrvexEngine.Gradient with its key value types: a colour ramp owned by the
// script object (up to eight colour and eight alpha keys).

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ColorTypes.h"

namespace OrvexEngine
{
struct GradientColorKey
{
    ORVEX_SCRIPT_VALUE(GradientColorKey)
public:
    Color color;
    float time;
    void Construct(Color col, float time_)
    {
        color = col;
        time = time_;
    }
};

struct GradientAlphaKey
{
    ORVEX_SCRIPT_VALUE(GradientAlphaKey)
public:
    float alpha;
    float time;
    void Construct(float alpha_, float time_)
    {
        alpha = alpha_;
        time = time_;
    }
};

class Gradient final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Gradient, ScriptRuntime::Object)
public:
    ~Gradient() override;
    // The script constructor: a new gradient, white and opaque from start to end.
    void Construct() { Init(); }
    static Ref<Gradient> New();
    void Init();
    void Cleanup();

    ScriptRuntime::ArrayRef<GradientColorKey> get_colorKeys();
    ScriptRuntime::ArrayRef<GradientAlphaKey> get_alphaKeys();

    void* m_Ptr; // the engine's gradient, owned
};
} // namespace OrvexEngine
