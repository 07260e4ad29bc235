#pragma once

// A wind placed in a level: while enabled on an active game object it is one
// of the scene's wind sources (Runtime/Core/Geometry/WindSource.h), which
// particle systems with a wind module and trees feel. Directional wind blows
// along the object's forward (+z) axis everywhere; spherical wind draws
// towards the object within its radius.

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Geometry/WindSource.h"

class WindZone : public Behaviour
{
    REGISTER_DERIVED_CLASS(WindZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum Mode : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemLabelId label, ObjectCreationMode mode);
    ~WindZone() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_WindMain, "m_WindMain");
        transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
        transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
        transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
    }

    const WindSource& GetSource() const { return m_Source; }

    int32_t m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;

private:
    // The source takes the fields as they are when it joins the list or loads.
    void SyncSource();

    WindSource m_Source;
};
