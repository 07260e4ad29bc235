#pragma once

// The light manager: every light that may take part in rendering, in an
// intrusive list (each light carries its node). Lights link themselves while
// enabled in an active game object. Main thread only.

#include "Runtime/Camera/Light.h"

#include <vector>

class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // The process-wide manager; Destroy unlinks every light (a later use
    // creates an empty manager again).
    static void Create();
    static void Destroy();

    // Linking twice or unlinking an unlinked light does nothing.
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    int GetLightCount() const { return m_Count; }

    // Visits the lights in list order.
    template <class F>
    void ForEach(F&& visit) const
    {
        for (const LightListNode* n = m_Head.next; n != &m_Head; n = n->next)
            visit(*n->light);
    }

    // The lights of a type whose culling mask holds the layer, in list order.
    std::vector<Light*> GetLightsOfTypeInLayer(int type, int layer) const;

private:
    void UnlinkAll();

    LightListNode m_Head;
    int m_Count = 0;
};

LightManager& GetLightManager();
// Null when no manager exists.
LightManager* GetLightManagerPtr();
