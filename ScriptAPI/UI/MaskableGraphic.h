#pragma once

// Graphics that masks above them may clip: each works out how many enabled
// masks lie above it and draws with the stencil variant of its material for
// that depth. The variants are shared and counted, so graphics with one
// material under the same masks keep one material and batch together.

#include <cstdint>
#include <vector>

#include "ScriptAPI/UI/Graphic.h"

namespace OrvexEngine
{
namespace UI
{
class MaskableGraphic : public Graphic, public IMaskable
{
    ORVEX_SCRIPT_OBJECT(MaskableGraphic, Graphic)
public:
    void ScriptConstructor();

    bool get_maskable() const { return m_Maskable; }
    void set_maskable(bool value);
    Ref<Material> get_material() override;
    void set_material(Ref<Material> value) override { Graphic::set_material(std::move(value)); }
    void SetMaterialDirty() override;
    void ParentMaskStateChanged() override;
    int32_t GetStencilForGraphic();
    void ClearMaskMaterial();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    bool m_Maskable = true;
    Ref<Material> m_MaskMaterial;
    bool m_IncludeForMasking = false;
    int32_t m_StencilValue = 0;
    bool m_ShouldRecalculate = true;

private:
    void UpdateInternalState();
};

// The shared stencil variants of materials, counted by their holders.
class StencilMaterial
{
public:
    struct MatEntry
    {
        Ref<Material> baseMat;
        Ref<Material> customMat;
        int32_t count = 0;
        int32_t stencilID = 0;
    };

    // The variant of baseMat drawing with stencil reference stencilID, or none.
    static Ref<Material> Add(const Ref<Material>& baseMat, int32_t stencilID);
    static void Remove(const Ref<Material>& customMat);
    // The live cache, for inspection.
    static const std::vector<MatEntry>& Entries() { return m_List(); }

private:
    static std::vector<MatEntry>& m_List();
};
} // namespace UI
} // namespace OrvexEngine
