/*
 * Carries camera calls from scripts to the native ::Camera and brings the results back. A public
 * member fetches a function from its InternalCallSlot and passes itself along; the functions in
 * the anonymous namespace resolve the native object through CameraSelf, convert vectors and
 * rectangles, and wrap native objects for scripts. CAMERA_CALL registers those functions and
 * CAMERA_SLOT names them again with a parameter list added, so the two tables have to agree on
 * each name. Gizmos calls take the same path but end in empty functions.
 */
#include "ScriptAPI/Camera.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Camera, "OrvexEngine.dll", "OrvexEngine", "Camera")
{
    using OrvexEngine::Camera;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Camera::get_nearClipPlane>("get_nearClipPlane");
    c.Method<&Camera::get_farClipPlane>("get_farClipPlane");
    c.Method<&Camera::get_orthographicSize>("get_orthographicSize");
    c.Method<&Camera::set_orthographicSize>("set_orthographicSize");
    c.Method<&Camera::get_orthographic>("get_orthographic");
    c.Method<&Camera::set_orthographic>("set_orthographic");
    c.Method<&Camera::get_depth>("get_depth");
    c.Method<&Camera::get_aspect>("get_aspect");
    c.Method<&Camera::set_aspect>("set_aspect");
    c.Method<&Camera::get_cullingMask>("get_cullingMask");
    c.Method<&Camera::get_eventMask>("get_eventMask");
    c.Method<&Camera::get_pixelRect>("get_pixelRect");
    c.Method<&Camera::get_pixelWidth>("get_pixelWidth");
    c.Method<&Camera::get_pixelHeight>("get_pixelHeight");
    c.Method<&Camera::get_targetTexture>("get_targetTexture");
    c.Method<&Camera::get_clearFlags>("get_clearFlags");
    c.Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint");
    c.Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint");
    c.Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint");
    c.Method<&Camera::ScreenPointToRay>("ScreenPointToRay");
    c.Method<&Camera::get_main>("get_main");
    // An alias that Camera.h answers with get_main, so it is registered here but has no internal
    // call or slot of its own.
    c.Method<&Camera::get_mainCamera>("get_mainCamera");
    c.Method<&Camera::get_allCamerasCount>("get_allCamerasCount");
    c.Method<&Camera::GetAllCameras>("GetAllCameras");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Gizmos, "OrvexEngine.dll", "OrvexEngine", "Gizmos")
{
    using OrvexEngine::Gizmos;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Gizmos::DrawLine>("DrawLine");
    c.Method<&Gizmos::DrawWireCube>("DrawWireCube");
    c.Method<&Gizmos::set_color>("set_color");
}

namespace OrvexEngine
{
namespace
{
::Camera& CameraSelf(const Camera* self)
{
    // The throwing lookup is used, so the result is dereferenced without a null test. It takes a
    // non-const wrapper, hence the const_cast that lets const getters share this helper with the
    // setters.
    return *static_cast<::Camera*>(GetNativeObjectOfClassOrThrow(const_cast<Camera*>(self), ClassID(Camera)));
}
Vector3f CameraToNative(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
Vector3 CameraFromNative(const Vector3f& v)
{
    return Vector3(v.x, v.y, v.z);
}
// Takes a plain native object, so the main camera and the cameras resolved by id share one way to
// a script reference; As narrows the general wrapper to Camera.
Ref<Camera> CameraWrapperOf(::Object* native)
{
    return SR::As<Camera>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

float Camera_get_nearClipPlane(const Camera* self)
{
    return CameraSelf(self).GetNear();
}
float Camera_get_farClipPlane(const Camera* self)
{
    return CameraSelf(self).GetFar();
}
float Camera_get_orthographicSize(const Camera* self)
{
    return CameraSelf(self).GetOrthographicSize();
}
void Camera_set_orthographicSize(Camera* self, float value)
{
    CameraSelf(self).SetOrthographicSize(value);
}
bool Camera_get_orthographic(const Camera* self)
{
    return CameraSelf(self).GetOrthographic();
}
void Camera_set_orthographic(Camera* self, bool value)
{
    CameraSelf(self).SetOrthographic(value);
}
float Camera_get_depth(const Camera* self)
{
    return CameraSelf(self).GetDepth();
}
float Camera_get_aspect(const Camera* self)
{
    return CameraSelf(self).GetAspect();
}
void Camera_set_aspect(Camera* self, float value)
{
    CameraSelf(self).SetAspect(value);
}
int32_t Camera_get_cullingMask(const Camera* self)
{
    // The mask is a set of bits, and the cast to the signed script type keeps the pattern: a mask
    // with all 32 bits set reads as -1 in a script.
    return int32_t(CameraSelf(self).GetCullingMask());
}
int32_t Camera_get_eventMask(const Camera* self)
{
    return int32_t(CameraSelf(self).GetEventMask());
}
void Camera_INTERNAL_get_pixelRect(const Camera* self, Rect* rect)
{
    // get_pixelWidth and get_pixelHeight ask for the rectangle with the same argument, so their
    // values agree with this one. Change the three together.
    const Rectf r = CameraSelf(self).GetScreenViewportRect(true);
    *rect = Rect(r.x, r.y, r.width, r.height);
}
float Camera_get_pixelWidth(const Camera* self)
{
    return CameraSelf(self).GetScreenViewportRect(true).width;
}
float Camera_get_pixelHeight(const Camera* self)
{
    return CameraSelf(self).GetScreenViewportRect(true).height;
}
Ref<RenderTexture> Camera_get_targetTexture(const Camera* self)
{
    return SR::As<RenderTexture>(Ref<SR::Object>(GetOrCreateScriptingWrapper(CameraSelf(self).GetTargetTexture())));
}
CameraClearFlags Camera_get_clearFlags(const Camera* self)
{
    // The native number is cast unchanged, so the values of CameraClearFlags have to follow the
    // native numbering.
    return CameraClearFlags(CameraSelf(self).GetClearFlags());
}
// The point arrives by address, as the Vector3& in the slot's signature says, while the converted
// point is returned by value. The next two conversions work the same way.
Vector3 Camera_INTERNAL_CALL_WorldToScreenPoint(Camera* self, const Vector3* position)
{
    return CameraFromNative(CameraSelf(self).WorldToScreenPoint(CameraToNative(*position)));
}
Vector3 Camera_INTERNAL_CALL_ScreenToWorldPoint(Camera* self, const Vector3* position)
{
    return CameraFromNative(CameraSelf(self).ScreenToWorldPoint(CameraToNative(*position)));
}
Vector3 Camera_INTERNAL_CALL_ScreenToViewportPoint(Camera* self, const Vector3* position)
{
    return CameraFromNative(CameraSelf(self).ScreenToViewportPoint(CameraToNative(*position)));
}
Ray Camera_INTERNAL_CALL_ScreenPointToRay(Camera* self, const Vector3* position)
{
    // Only x and y reach the native call, so two positions that differ in z alone give the same
    // ray.
    const ::Ray ray = CameraSelf(self).ScreenPointToRay(Vector2f(position->x, position->y));
    // As computed: the Ray constructor would normalise once more.
    Ray result;
    result.m_Origin = CameraFromNative(ray.origin);
    result.m_Direction = CameraFromNative(ray.direction);
    return result;
}
Ref<Camera> Camera_get_main()
{
    return CameraWrapperOf(FindMainCamera());
}
int32_t Camera_get_allCamerasCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    // Without a render manager the count is 0; GetAllCameras then accepts an empty array and sets
    // the entries of a longer one to null.
    return manager != nullptr ? manager->GetAllCamerasCount() : 0;
}
int32_t Camera_GetAllCameras(SR::Array* cameras)
{
    // Has to come first, because the length is read from the array just below.
    ScriptingCheckNotNull(cameras);
    const int32_t count = Camera_get_allCamerasCount();
    // Both sides are compared as signed numbers, since the array length is unsigned and the count
    // is not. With three cameras, an array of two raises and an array of three or more is filled.
    if (int64_t(cameras->GetLength()) < count)
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    size_t next = 0;
    // Onscreen cameras are written first, then offscreen ones, with next running on across both
    // lists. The list holds pointers so that neither vector is copied. The length check above
    // covers these writes only while GetAllCamerasCount equals the sizes of both lists together.
    if (RenderManager* manager = GetRenderManagerPtr())
        for (const std::vector<int>* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
            for (int id : *list)
                cameras->At<Ref<Camera>>(next++) = CameraWrapperOf(PPtr<::Camera>::FromInstanceID(id).Resolve());
    // Clears what an earlier call may have left in a reused array: with two cameras and a length
    // of five, entries 2 to 4 become null.
    for (; next < cameras->GetLength(); ++next)
        cameras->At<Ref<Camera>>(next) = nullptr;
    return count;
}

// A player draws no gizmos.
void Gizmos_INTERNAL_CALL_DrawLine(const Vector3*, const Vector3*) {}
// The empty gizmo functions are still registered below, so a script's call finds its function and
// returns at once.
void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3*, const Vector3*) {}
void Gizmos_INTERNAL_set_color(const Color*) {}

// Builds the registered name and the function name from the same two words: CAMERA_CALL(Camera,
// get_depth) registers Camera_get_depth as "OrvexEngine.Camera::get_depth". Renaming a function
// above therefore changes the name it is registered under.
#define CAMERA_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
CAMERA_CALL(Camera, get_nearClipPlane);
CAMERA_CALL(Camera, get_farClipPlane);
CAMERA_CALL(Camera, get_orthographicSize);
CAMERA_CALL(Camera, set_orthographicSize);
CAMERA_CALL(Camera, get_orthographic);
CAMERA_CALL(Camera, set_orthographic);
CAMERA_CALL(Camera, get_depth);
CAMERA_CALL(Camera, get_aspect);
CAMERA_CALL(Camera, set_aspect);
CAMERA_CALL(Camera, get_cullingMask);
CAMERA_CALL(Camera, get_eventMask);
CAMERA_CALL(Camera, INTERNAL_get_pixelRect);
CAMERA_CALL(Camera, get_pixelWidth);
CAMERA_CALL(Camera, get_pixelHeight);
CAMERA_CALL(Camera, get_targetTexture);
CAMERA_CALL(Camera, get_clearFlags);
CAMERA_CALL(Camera, INTERNAL_CALL_WorldToScreenPoint);
CAMERA_CALL(Camera, INTERNAL_CALL_ScreenToWorldPoint);
CAMERA_CALL(Camera, INTERNAL_CALL_ScreenToViewportPoint);
CAMERA_CALL(Camera, INTERNAL_CALL_ScreenPointToRay);
CAMERA_CALL(Camera, get_main);
CAMERA_CALL(Camera, get_allCamerasCount);
CAMERA_CALL(Camera, GetAllCameras);
CAMERA_CALL(Gizmos, INTERNAL_CALL_DrawLine);
CAMERA_CALL(Gizmos, INTERNAL_CALL_DrawWireCube);
CAMERA_CALL(Gizmos, INTERNAL_set_color);
#undef CAMERA_CALL

// The slot takes its type from the function itself, so a member below that passes the wrong
// arguments does not compile. The parameter text is a plain literal joined to the name, as in
// "OrvexEngine.Camera::set_aspect(System.Single)", and has to be kept in step by hand.
#define CAMERA_SLOT(slot, klass, name, parameters)                                                                     \
    InternalCallSlot<decltype(&klass##_##name)> slot("OrvexEngine." #klass "::" #name parameters)
CAMERA_SLOT(gNear, Camera, get_nearClipPlane, "()");
CAMERA_SLOT(gFar, Camera, get_farClipPlane, "()");
CAMERA_SLOT(gGetOrthographicSize, Camera, get_orthographicSize, "()");
CAMERA_SLOT(gSetOrthographicSize, Camera, set_orthographicSize, "(System.Single)");
CAMERA_SLOT(gGetOrthographic, Camera, get_orthographic, "()");
CAMERA_SLOT(gSetOrthographic, Camera, set_orthographic, "(System.Boolean)");
CAMERA_SLOT(gDepth, Camera, get_depth, "()");
CAMERA_SLOT(gGetAspect, Camera, get_aspect, "()");
CAMERA_SLOT(gSetAspect, Camera, set_aspect, "(System.Single)");
CAMERA_SLOT(gCullingMask, Camera, get_cullingMask, "()");
CAMERA_SLOT(gEventMask, Camera, get_eventMask, "()");
CAMERA_SLOT(gPixelRect, Camera, INTERNAL_get_pixelRect, "(OrvexEngine.Rect&)");
CAMERA_SLOT(gPixelWidth, Camera, get_pixelWidth, "()");
CAMERA_SLOT(gPixelHeight, Camera, get_pixelHeight, "()");
CAMERA_SLOT(gTargetTexture, Camera, get_targetTexture, "()");
CAMERA_SLOT(gClearFlags, Camera, get_clearFlags, "()");
// The INTERNAL_CALL_ signatures list the camera as their first parameter. The getters and setters
// above leave it out of the text, although their functions take self as well.
CAMERA_SLOT(gWorldToScreen, Camera, INTERNAL_CALL_WorldToScreenPoint, "(OrvexEngine.Camera,OrvexEngine.Vector3&)");
CAMERA_SLOT(gScreenToWorld, Camera, INTERNAL_CALL_ScreenToWorldPoint, "(OrvexEngine.Camera,OrvexEngine.Vector3&)");
CAMERA_SLOT(gScreenToViewport, Camera, INTERNAL_CALL_ScreenToViewportPoint,
            "(OrvexEngine.Camera,OrvexEngine.Vector3&)");
CAMERA_SLOT(gScreenPointToRay, Camera, INTERNAL_CALL_ScreenPointToRay, "(OrvexEngine.Camera,OrvexEngine.Vector3&)");
CAMERA_SLOT(gMain, Camera, get_main, "()");
CAMERA_SLOT(gAllCamerasCount, Camera, get_allCamerasCount, "()");
CAMERA_SLOT(gGetAllCameras, Camera, GetAllCameras, "(OrvexEngine.Camera[])");
CAMERA_SLOT(gDrawLine, Gizmos, INTERNAL_CALL_DrawLine, "(OrvexEngine.Vector3&,OrvexEngine.Vector3&)");
CAMERA_SLOT(gDrawWireCube, Gizmos, INTERNAL_CALL_DrawWireCube, "(OrvexEngine.Vector3&,OrvexEngine.Vector3&)");
// Despite its name, this slot belongs to Gizmos and has nothing to do with a camera's colour.
CAMERA_SLOT(gCameraSetColor, Gizmos, INTERNAL_set_color, "(OrvexEngine.Color&)");
#undef CAMERA_SLOT
} // namespace

float Camera::get_nearClipPlane() const
{
    // The instance members below follow this pattern: Get yields the function, and this is handed
    // over as its explicit first argument.
    return gNear.Get()(this);
}
float Camera::get_farClipPlane() const
{
    return gFar.Get()(this);
}
float Camera::get_orthographicSize() const
{
    return gGetOrthographicSize.Get()(this);
}
void Camera::set_orthographicSize(float value)
{
    gSetOrthographicSize.Get()(this, value);
}
bool Camera::get_orthographic() const
{
    return gGetOrthographic.Get()(this);
}
void Camera::set_orthographic(bool value)
{
    gSetOrthographic.Get()(this, value);
}
float Camera::get_depth() const
{
    return gDepth.Get()(this);
}
float Camera::get_aspect() const
{
    return gGetAspect.Get()(this);
}
void Camera::set_aspect(float value)
{
    gSetAspect.Get()(this, value);
}
int32_t Camera::get_cullingMask() const
{
    return gCullingMask.Get()(this);
}
int32_t Camera::get_eventMask() const
{
    return gEventMask.Get()(this);
}
Rect Camera::get_pixelRect() const
{
    // The internal call has no return value and fills the rectangle through the pointer, so a
    // local is needed to receive it.
    Rect rect{};
    gPixelRect.Get()(this, &rect);
    return rect;
}
float Camera::get_pixelWidth() const
{
    return gPixelWidth.Get()(this);
}
float Camera::get_pixelHeight() const
{
    return gPixelHeight.Get()(this);
}
Ref<RenderTexture> Camera::get_targetTexture() const
{
    return gTargetTexture.Get()(this);
}
CameraClearFlags Camera::get_clearFlags() const
{
    return gClearFlags.Get()(this);
}
Vector3 Camera::WorldToScreenPoint(Vector3 position) const
{
    // The function takes a non-const camera, hence the const_cast in the four conversions. The
    // address passed is that of the by-value parameter, so the caller's vector cannot be changed.
    return gWorldToScreen.Get()(const_cast<Camera*>(this), &position);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 position) const
{
    return gScreenToWorld.Get()(const_cast<Camera*>(this), &position);
}
Vector3 Camera::ScreenToViewportPoint(Vector3 position) const
{
    return gScreenToViewport.Get()(const_cast<Camera*>(this), &position);
}
Ray Camera::ScreenPointToRay(Vector3 position) const
{
    return gScreenPointToRay.Get()(const_cast<Camera*>(this), &position);
}
Ref<Camera> Camera::get_main()
{
    return gMain.Get()();
}
int32_t Camera::get_allCamerasCount()
{
    return gAllCamerasCount.Get()();
}
int32_t Camera::GetAllCameras(SR::ArrayRef<Ref<Camera>> cameras)
{
    // Passes the raw array on unchecked; null and a length that is too short are both dealt with
    // in Camera_GetAllCameras.
    return gGetAllCameras.Get()(cameras.Get());
}

void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    // The parameters are copies owned by this call, so their addresses stay valid until it
    // returns.
    gDrawLine.Get()(&from, &to);
}
void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    gDrawWireCube.Get()(&center, &size);
}
void Gizmos::set_color(Color color)
{
    gCameraSetColor.Get()(&color);
}
} // namespace OrvexEngine
