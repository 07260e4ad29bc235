#pragma once

// The cross-promotion loader as the game core uses it until the menus land:
// it is made and polled once per frame, and downloads nothing.

#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_GameWorldManager;
class QZ_ProfileManager;

class QZ_InternetAdLoader
{
public:
    void Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_ProfileManager>& profileManager);
    void Update();
    int GetUpdateCount() const { return m_Updates; }

private:
    int m_Updates = 0;
};
