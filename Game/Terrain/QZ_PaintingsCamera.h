#pragma once

// The camera the paintings are drawn with, a child of the game camera's
// object: it copies the game camera's projection, and the brush manager reads
// how near it draws.

#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class Camera;
}
class QZ_CameraControl;

class QZ_PaintingsCamera : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_PaintingsCamera, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<OrvexEngine::Camera> paintingsCamera;

    ~QZ_PaintingsCamera() override;
    void Initialize();
    void UpdateResolution();
};
