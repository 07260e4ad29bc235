/*
 * Gives each listed module interface its slot, paired with the null class that answers while no
 * module is registered. The slots are reached through the GetModule and GetModuleSlot templates by
 * interface type. The one function here hands out the null graphics device under its own type.
 */
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"

#include "Runtime/Player/ModuleInterfaces/IGUI.h"
#include "Runtime/Player/ModuleInterfaces/ILegacyAnimation.h"
#include "Runtime/Player/ModuleInterfaces/ILightmaps.h"
#include "Runtime/Player/ModuleInterfaces/INavigation.h"
#include "Runtime/Player/ModuleInterfaces/IParticles.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"
#include "Runtime/Player/ModuleInterfaces/IRendering.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/ModuleInterfaces/IShaders.h"
#include "Runtime/Player/ModuleInterfaces/IText.h"
#include "Runtime/Player/ModuleInterfaces/IUICanvas.h"

// Both names in a pair must be declared by the headers above, so adding a module takes an include
// as well as a line here.
ORVEX_DEFINE_MODULE_SLOT(IAudio, NullAudio)
ORVEX_DEFINE_MODULE_SLOT(IPhysics, NullPhysics)
ORVEX_DEFINE_MODULE_SLOT(IRaycast, NullRaycast)
ORVEX_DEFINE_MODULE_SLOT(IPhysics2D, NullPhysics2D)
ORVEX_DEFINE_MODULE_SLOT(IAnimation, NullAnimation)
ORVEX_DEFINE_MODULE_SLOT(ITerrainManager, NullTerrainManager)
ORVEX_DEFINE_MODULE_SLOT(IAnimationStateNetworkProvider, NullAnimationStateNetworkProvider)
ORVEX_DEFINE_MODULE_SLOT(ILegacyAnimation, NullLegacyAnimation)
ORVEX_DEFINE_MODULE_SLOT(INavigation, NullNavigation)
ORVEX_DEFINE_MODULE_SLOT(IUICanvas, NullUICanvas)
ORVEX_DEFINE_MODULE_SLOT(IPlayerGfxDevice, NullGfxDevice)
ORVEX_DEFINE_MODULE_SLOT(IRendering, NullRendering)
ORVEX_DEFINE_MODULE_SLOT(ILightmaps, NullLightmaps)
ORVEX_DEFINE_MODULE_SLOT(IParticles, NullParticles)
ORVEX_DEFINE_MODULE_SLOT(IGUI, NullGUI)
ORVEX_DEFINE_MODULE_SLOT(IText, NullText)
ORVEX_DEFINE_MODULE_SLOT(IShaders, NullShaders)
ORVEX_DEFINE_MODULE_SLOT(IScreenManager, NullScreenManager)
ORVEX_DEFINE_MODULE_SLOT(IPlatform, NullPlatform)

NullGfxDevice& GetNullGfxDevice()
{
    // GetNull is asked, not the registered object. The cast is unchecked and holds only while the
    // slot of IPlayerGfxDevice is paired with NullGfxDevice above.
    return static_cast<NullGfxDevice&>(GetModuleSlot<IPlayerGfxDevice>().GetNull());
}
