/*
 * Raises the cut scene's skip flag on request, and registers the flag and method by name.
 */
#include "Game/Presentation/CutSceneSeams.h"

#include "Game/Core/GameRegistration.h"

void QZ_CutScene::Skip()
{
    skip = true;
}

ORVEX_SCRIPT_CLASS(QZ_CutScene, GameRegistration::kModule, "", "QZ_CutScene")
{
    using namespace GameRegistration;
    c.Field("skip", &QZ_CutScene::skip, kRuntime);
    c.Method<&QZ_CutScene::Skip>("Skip", kVirtual);
}
