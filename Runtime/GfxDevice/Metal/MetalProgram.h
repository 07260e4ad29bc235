#pragma once

// Translated shader programs on Metal: the source compiled at run time into
// its entry function, and fog variants made by rewriting the translated
// source, compiled on first use. A variant that cannot be patched or
// compiled falls back to the unpatched function and is not tried again.

#include "Host/Metal/MetalHost.h"

#include <memory>
#include <string>

// Insert the fog inputs and the fog computation for fog mode 1 (linear),
// 2 (exponential) or 3 (exponential squared); false when an anchor of the
// translated source is missing (the text is then unusable).
bool PatchMetalVertexFog(std::string& source, int fogMode);
bool PatchMetalFragmentFog(std::string& source);

class MetalProgram
{
public:
    // `text` starts with the nine-character header ("metal_vs" or "metal_fs" and a separator).
    MetalProgram(std::shared_ptr<mtl::Device> device, std::string text);

    bool IsVertex() const { return m_Vertex; }
    bool IsSupported() const { return m_Functions[0] != nullptr; }
    // The function for fog variant 0-3 (0: as translated).
    std::shared_ptr<mtl::Function> GetFunction(int variant);
    int FailedVariantMask() const { return m_FailedVariants; }

private:
    std::shared_ptr<mtl::Function> Compile(const std::string& text) const;

    std::shared_ptr<mtl::Device> m_Device;
    std::string m_Text;
    bool m_Vertex;
    std::shared_ptr<mtl::Function> m_Functions[4];
    int m_FailedVariants = 0;
};
