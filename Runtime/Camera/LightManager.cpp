#include "Runtime/Camera/LightManager.h"

#include <memory>

namespace
{
std::unique_ptr<LightManager> gLightManager;
} // namespace

LightManager::LightManager()
{
    m_Head.prev = m_Head.next = &m_Head;
}

LightManager::~LightManager()
{
    UnlinkAll();
}

void LightManager::Create()
{
    if (!gLightManager)
        gLightManager = std::make_unique<LightManager>();
}

void LightManager::Destroy()
{
    gLightManager.reset();
}

LightManager& GetLightManager()
{
    LightManager::Create();
    return *gLightManager;
}

LightManager* GetLightManagerPtr()
{
    return gLightManager.get();
}

void LightManager::AddLight(Light& light)
{
    LightListNode& node = light.GetListNode();
    if (node.IsLinked())
        return;
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
    ++m_Count;
}

void LightManager::RemoveLight(Light& light)
{
    LightListNode& node = light.GetListNode();
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
    --m_Count;
}

void LightManager::UnlinkAll()
{
    LightListNode* n = m_Head.next;
    while (n != &m_Head)
    {
        LightListNode* next = n->next;
        n->prev = n->next = nullptr;
        n = next;
    }
    m_Head.prev = m_Head.next = &m_Head;
    m_Count = 0;
}

std::vector<Light*> LightManager::GetLightsOfTypeInLayer(int type, int layer) const
{
    std::vector<Light*> lights;
    ForEach(
        [&](const Light& light)
        {
            if (light.GetType() == type && (light.GetCullingMask() & (1u << layer)) != 0)
                lights.push_back(const_cast<Light*>(&light));
        });
    return lights;
}
