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

// 2D physics: its steps in the frame.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // Steps the 2D world.
    virtual void FixedUpdate() = 0;
    // Moves interpolating and extrapolating 2D bodies between fixed steps.
    virtual void AfterFixedUpdates() = 0;
};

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

// Only tested for presence here.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
};

// Only tested for presence here.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};

class NullPhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void AfterFixedUpdates() override {}
};

class NullAnimation : public IAnimation
{
public:
    void AnimatorFixedUpdateBegin() override {}
    void AnimatorFixedUpdateEnd() override {}
    void AnimatorUpdateBegin() override {}
    void AnimatorUpdateEnd() override {}
};

class NullTerrainManager : public ITerrainManager
{
};

class NullAnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
};

ORVEX_DEFINE_MODULE_SLOT(IPhysics2D, NullPhysics2D)
ORVEX_DEFINE_MODULE_SLOT(IAnimation, NullAnimation)
ORVEX_DEFINE_MODULE_SLOT(ITerrainManager, NullTerrainManager)
ORVEX_DEFINE_MODULE_SLOT(IAnimationStateNetworkProvider, NullAnimationStateNetworkProvider)

inline IPhysics2D* GetIPhysics2D()
{
    return GetModuleSlot<IPhysics2D>().GetRegistered();
}
inline void SetIPhysics2D(IPhysics2D* physics2D)
{
    GetModuleSlot<IPhysics2D>().Set(physics2D);
}

inline IAnimation* GetIAnimation()
{
    return GetModuleSlot<IAnimation>().GetRegistered();
}
inline void SetIAnimation(IAnimation* animation)
{
    GetModuleSlot<IAnimation>().Set(animation);
}

inline ITerrainManager* GetITerrainManager()
{
    return GetModuleSlot<ITerrainManager>().GetRegistered();
}
inline void SetITerrainManager(ITerrainManager* terrainManager)
{
    GetModuleSlot<ITerrainManager>().Set(terrainManager);
}

inline IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return GetModuleSlot<IAnimationStateNetworkProvider>().GetRegistered();
}
inline void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    GetModuleSlot<IAnimationStateNetworkProvider>().Set(provider);
}
