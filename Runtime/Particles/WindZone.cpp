/*
 * Copies the component's serialized wind settings into a WindSource record and links that record's
 * node into the shared wind source list while the component is registered for updates, so readers
 * of the list see the copy and not the fields.
 */
#include "Runtime/Particles/WindZone.h"

IMPLEMENT_CLASS(WindZone)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_Mode(kDirectional),
      m_Radius(20.0f),
      m_WindMain(1.0f),
      m_WindTurbulence(1.0f),
      m_WindPulseMagnitude(0.5f),
      m_WindPulseFrequency(0.01f)
{
}

// The source's own destructor takes it out of the list.
WindZone::~WindZone() = default;

void WindZone::Reset()
{
    Super::Reset();
    m_Mode = kDirectional;
    m_Radius = 20.0f;
    m_WindMain = 1.0f;
    m_WindTurbulence = 1.0f;
    m_WindPulseMagnitude = 0.5f;
    m_WindPulseFrequency = 0.01f;
}

void WindZone::SyncSource()
{
    m_Source.gameObject = GetGameObjectPtr();
    m_Source.spherical = m_Mode == kSpherical;
    m_Source.radius = m_Radius;
    m_Source.mainStrength = m_WindMain;
    m_Source.turbulence = m_WindTurbulence;
    m_Source.pulseMagnitude = m_WindPulseMagnitude;
    m_Source.pulseFrequency = m_WindPulseFrequency;
}

void WindZone::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Refreshing the copy here lets a zone that is already in the list take newly loaded values
    // without leaving and rejoining it.
    SyncSource();
    Super::AwakeAfterLoad(mode);
}

void WindZone::AddToUpdateManager()
{
    SyncSource();
    GetWindSourceList().Add(m_Source.node);
}

void WindZone::RemoveFromUpdateManager()
{
    GetWindSourceList().Remove(m_Source.node);
}
