#pragma once

// Tintforge::SubShader: an ordered list of passes with the tags, LOD and the
// facts evaluated from the passes (render paths, forward-add, shadow passes,
// queue). Only the first GetPassCount() passes are drawn and searched.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/Runtime/ShaderPass.h"

namespace Tintforge
{
class PropertySheet;

enum RenderPathBits
{
    kRenderPathVertexLit = 1,
    kRenderPathVertexLitLightmaps = 2,
    kRenderPathForward = 4,
    kRenderPathPrePass = 8,
};

class SubShader
{
public:
    SubShader() = default;
    // Releases every pass.
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // The copy a fallback appends: the same passes (one more reference each),
    // count, tags, LOD, shadow-casting mark and shadow pass indices.
    static SubShader* CopyFrom(const SubShader& other);

    // Takes the caller's reference; the pass is drawn.
    void AppendPass(Pass* pass);
    // Appends (with a reference each) every pass of `list` named exactly
    // `name`; returns how many. The caller adjusts the pass count.
    static int AppendPassesNamed(const std::vector<Pass*>& list, const std::string& name, SubShader& destination);
    void SetPassCount(int count) { m_PassCount = count; }

    void Evaluate();
    // First of the drawn passes whose "LIGHTMODE" names the mode; -1 when none.
    int FindPassWithLightMode(int mode) const;
    // Removes the passes the device cannot draw; false when the subshader
    // cannot run.
    bool ValidatePasses(const PropertySheet& sheet);
    void ComputeChannels(const PropertySheet& sheet);
    void ReleaseDeviceResources();

    int GetPassCount() const { return m_PassCount; }
    int GetArrayPassCount() const { return int(m_Passes.size()); }
    Pass* GetPass(int index) const { return m_Passes[size_t(index)]; }
    const std::vector<Pass*>& GetPasses() const { return m_Passes; }
    void ReservePasses(size_t count) { m_Passes.reserve(count); }
    // Puts a shared pass in front (the default pass a shadow-only subshader gets).
    void InsertPassAtFront(Pass* pass);

    int GetTag(int tagName) const;

    ShaderTagMap tags;
    uint32_t channelMask = 0;
    std::vector<int> usedProperties;
    int lod = 0;
    int renderPaths = 0;
    bool hasForwardAdd = false;
    bool forwardAddShadows = false;
    bool shadowPassesOnly = false;
    bool castsShadows = true;
    int shadowCasterPass = -1;
    int shadowCollectorPass = -1;
    int queue = -1;

private:
    void RemovePassAt(size_t index);

    std::vector<Pass*> m_Passes;
    int m_PassCount = 0;
};

// A queue text ("Geometry", "transparent+5", "Overlay-1") as a number, kept
// within 0..5000; false for a text no queue name starts or whose offset is no
// number.
bool ParseQueueName(const std::string& text, int& queue);
} // namespace Tintforge
