/*
 * Keeps this object's camera on the same projection as the game camera by copying aspect,
 * orthographic mode and orthographic size. Initialize finds both cameras and makes the first copy;
 * later changes to the game camera arrive only when UpdateResolution is called again.
 */
#include "Game/Terrain/QZ_PaintingsCamera.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_CameraControl.h"
#include "ScriptAPI/Camera.h"

using ScriptRuntime::Ref;

QZ_PaintingsCamera::~QZ_PaintingsCamera() = default;

void QZ_PaintingsCamera::Initialize()
{
    gameCamera = Game::FindObject<QZ_CameraControl>();
    paintingsCamera = GetComponent<OrvexEngine::Camera>();
    UpdateResolution();
}

void QZ_PaintingsCamera::UpdateResolution()
{
    // The game camera found earlier may have been destroyed, so both references are renewed before
    // anything is read from them.
    if (!Game::Alive(gameCamera))
    {
        gameCamera = Game::FindObject<QZ_CameraControl>();
        paintingsCamera = GetComponent<OrvexEngine::Camera>();
    }
    Ref<OrvexEngine::Camera> source = gameCamera->GetComponent<OrvexEngine::Camera>();
    paintingsCamera->set_aspect(source->get_aspect());
    paintingsCamera->set_orthographic(source->get_orthographic());
    paintingsCamera->set_orthographicSize(source->get_orthographicSize());
}

ORVEX_SCRIPT_CLASS(QZ_PaintingsCamera, GameRegistration::kModule, "", "QZ_PaintingsCamera")
{
    using namespace GameRegistration;
    c.Field("gameCamera", &QZ_PaintingsCamera::gameCamera, kRuntime);
    c.Field("paintingsCamera", &QZ_PaintingsCamera::paintingsCamera, kRuntime);
    c.Method<&QZ_PaintingsCamera::UpdateResolution>("UpdateResolution");
}
