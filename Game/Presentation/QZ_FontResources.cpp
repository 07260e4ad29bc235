/*
 * Registers the holder's three references as level data and defines its destructor here, since the
 * header only forward-declares the referenced types; the class has no behaviour of its own.
 */
#include "Game/Presentation/QZ_FontResources.h"

#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Texture.h"

QZ_FontResources::~QZ_FontResources() = default;

ORVEX_SCRIPT_CLASS(QZ_FontResources, GameRegistration::kModule, "", "QZ_FontResources")
{
    using namespace GameRegistration;
    c.Field("NormalFont", &QZ_FontResources::NormalFont, kLevelData);
    c.Field("NormalMaterial", &QZ_FontResources::NormalMaterial, kLevelData);
    c.Field("NormalTexture", &QZ_FontResources::NormalTexture, kLevelData);
}
