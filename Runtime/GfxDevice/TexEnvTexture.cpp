/*
 * Keeps a texture's list of the slots that show it and hands changes of the texture on to them. A
 * slot stores its own position in that list, so removal needs no search; adding, removing and
 * clearing write the back-reference along with the list. Destruction empties the list first and
 * tells the slots afterwards.
 */
#include "Runtime/GfxDevice/TexEnvTexture.h"

#include "Runtime/GfxDevice/TexEnv.h"

namespace Tintforge
{
const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    if (dimension < 0 || dimension > 5)
        return kNames[0];
    return kNames[dimension];
}
} // namespace Tintforge

TexEnvTexture::~TexEnvTexture()
{
    // The id goes with the texture (and may be handed out again), so a slot
    // that kept it would show some other texture or none.
    DynamicArray<Tintforge::TexEnv*> users(std::move(m_TexEnvUsers));
    m_TexEnvUsers.clear();
    for (Tintforge::TexEnv* slot : users)
        slot->ForgetDestroyedTexture();
}

void TexEnvTexture::AddTexEnvUser(Tintforge::TexEnv* slot)
{
    slot->SetTextureBackReference(this, m_TexEnvUsers.size());
    m_TexEnvUsers.push_back(slot);
}

// The order of users is not kept. With users A, B, C, removing A at index 0 moves C there and
// tells C its new index. `index` must be the slot's current position and the list must not be
// empty, since size minus one would wrap.
void TexEnvTexture::RemoveTexEnvUser(Tintforge::TexEnv* slot, size_t index)
{
    const size_t last = m_TexEnvUsers.size() - 1;
    if (index != last)
    {
        Tintforge::TexEnv* moved = m_TexEnvUsers[last];
        m_TexEnvUsers[index] = moved;
        moved->SetTextureBackReference(this, index);
    }
    m_TexEnvUsers.pop_back();
    slot->SetTextureBackReference(nullptr, 0);
}

void TexEnvTexture::ClearTexEnvUsers()
{
    for (Tintforge::TexEnv* slot : m_TexEnvUsers)
        slot->SetTextureBackReference(nullptr, 0);
    m_TexEnvUsers.clear();
}

void TexEnvTexture::NotifyMipBiasChanged()
{
    const float bias = GetMipBias();
    for (Tintforge::TexEnv* slot : m_TexEnvUsers)
        slot->SetMipBias(bias);
}

void TexEnvTexture::NotifyUVScaleChanged()
{
    const float x = GetUVScaleX();
    const float y = GetUVScaleY();
    for (Tintforge::TexEnv* slot : m_TexEnvUsers)
        slot->SetUVScale(x, y);
}
