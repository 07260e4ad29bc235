#pragma once

// A level's ambient lightning as the weather switches it: on, it shows its
// flashes and plays its looping thunder; off, it hides them and fades the
// thunder out.

#include "ScriptAPI/MonoBehaviour.h"

class QZ_LightningBolt : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_LightningBolt, OrvexEngine::MonoBehaviour)
public:
    bool isEnabled;

    ~QZ_LightningBolt() override;
    void Enable();
    void Disable();
    bool IsEnabled() const { return isEnabled; }

private:
    void SetRenderersEnabled(bool enabled);
};
