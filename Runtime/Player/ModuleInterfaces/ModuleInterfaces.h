#pragma once

// Interfaces of the engine modules a build may leave out. Each has a null
// implementation that stands in until the module registers its object (and
// again once it unregisters), so the engine calls through GetModule<I>()
// without a test. The Get getters answer whether the real module is there:
// they give null while the null implementation stands in. The slots borrow
// the object: the module keeps ownership and unregisters (Set...(nullptr))
// before destroying it.
//
// The interfaces of the other modules the player reaches live beside this
// file, one header each.

#include "Runtime/Core/Utilities/ModuleSlot.h"
// The audio module's interface, which script behaviours reach too.
#include "Runtime/Mono/IAudio.h"
// The 3D physics module's and its ray casts', which other modules reach too.
#include "Runtime/Mono/IPhysics.h"
// The 2D physics module's interface, which sits with the module.
#include "Runtime/Physics2D/IPhysics2D.h"
// What networking exchanges of legacy animations, which the network views reach.
#include "Runtime/Mono/IAnimationStateNetworkProvider.h"
// The terrain engine's, which cameras, physics and navigation reach too.
#include "Runtime/Mono/ITerrainManager.h"

// The animator system: the two passes over the animators that update in
// fixed time and the two over those that update in frame time.
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    virtual void AnimatorFixedUpdateBegin() = 0;
    virtual void AnimatorFixedUpdateEnd() = 0;
    virtual void AnimatorUpdateBegin() = 0;
    virtual void AnimatorUpdateEnd() = 0;
};

class NullAnimation : public IAnimation
{
public:
    void AnimatorFixedUpdateBegin() override {}
    void AnimatorFixedUpdateEnd() override {}
    void AnimatorUpdateBegin() override {}
    void AnimatorUpdateEnd() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IAnimation, NullAnimation)

inline IAnimation* GetIAnimation()
{
    return GetModuleSlot<IAnimation>().GetRegistered();
}
inline void SetIAnimation(IAnimation* animation)
{
    GetModuleSlot<IAnimation>().Set(animation);
}
