#pragma once

// OrvexEngine.Camera and Gizmos: the camera properties and the conversions
// between world, screen and viewport points that scripts use, the main camera
// and the list of all cameras. Gizmos draw nothing in a player.

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    Color = 2,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

class Camera final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(Camera, Behaviour)
public:
    float get_nearClipPlane() const;
    float get_farClipPlane() const;
    float get_orthographicSize() const;
    void set_orthographicSize(float value);
    bool get_orthographic() const;
    void set_orthographic(bool value);
    float get_depth() const;
    float get_aspect() const;
    // Fixes the aspect until it is reset.
    void set_aspect(float value);
    int32_t get_cullingMask() const;
    int32_t get_eventMask() const;
    // Origin at 0 of its target.
    Rect get_pixelRect() const;
    float get_pixelWidth() const;
    float get_pixelHeight() const;
    Ref<RenderTexture> get_targetTexture() const;
    CameraClearFlags get_clearFlags() const;

    // Screen points in pixels from the bottom left; z the distance in front
    // of the camera. A point that cannot be converted gives (0, 0, 0).
    Vector3 WorldToScreenPoint(Vector3 position) const;
    Vector3 ScreenToWorldPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 position) const;
    Ray ScreenPointToRay(Vector3 position) const;

    // The first enabled camera tagged "MainCamera", or null.
    static Ref<Camera> get_main();
    static Ref<Camera> get_mainCamera() { return get_main(); }
    static int32_t get_allCamerasCount();
    // Fills from the start, nulls the rest; returns the count.
    static int32_t GetAllCameras(ScriptRuntime::ArrayRef<Ref<Camera>> cameras);
};

class Gizmos final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Gizmos, ScriptRuntime::Object)
public:
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void set_color(Color color);
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::CameraClearFlags, "OrvexEngine.dll", "OrvexEngine", "CameraClearFlags")
