#pragma once

// Post-processing steps attached to a camera: each filter draws a source
// render texture into a destination. The camera runs the after-opaque
// filters after its opaque objects and the others at the end, chaining them
// through two temporary textures; Blit draws a texture into a render texture
// with a full-screen quad.

#include <vector>

class Camera;
class RenderTexture;
class Texture;
class Object;
namespace Orvex
{
class Material;
}

typedef void (*ImageFilterCallback)(Object* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* component = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();

    // Keeps filters in the order of their components on the game object.
    void AddImageFilter(const ImageFilter& filter);
    // Every entry with that component and callback, from both lists.
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasAfterOpaqueFilters() const { return !m_AfterOpaque.empty(); }
    bool HasNormalFilters() const { return !m_Normal.empty(); }

    // Takes the two temporary textures when there are filters or `force`.
    void Prepare(Camera& camera, bool force);
    // Runs one list; see the camera's render for `forced` and `direct`.
    void DoRender(RenderTexture* finalTarget, bool forced, bool afterOpaque, bool direct);
    RenderTexture* GetFirstSourceTexture() const { return m_FirstTexture; }
    // The texture the camera renders into after its opaque objects.
    RenderTexture* GetLastWrittenTexture() const { return m_CurrentResult; }
    RenderTexture* GetTargetAfterOpaque(bool forced, bool direct) const;
    // Returns the temporary textures still held.
    void ReleaseTextures();

    // Copies source into destination (null: the back buffer) with the
    // built-in copy shader.
    static void Blit(Texture* source, RenderTexture* destination);
    // Draws every pass (pass -1) or one pass of the material as a full-screen
    // quad into the destination; false for a bad pass number (logged).
    static bool Blit(Texture* source, RenderTexture* destination, Orvex::Material* material, int pass,
                     bool setDestinationActive);
    static void SetTargetActive(RenderTexture* texture);

private:
    // Still in a list: an earlier filter of the run may have removed it.
    bool IsRegistered(const ImageFilter& filter) const;

    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Normal;
    RenderTexture* m_FirstTexture = nullptr;
    RenderTexture* m_SecondTexture = nullptr;
    RenderTexture* m_CurrentResult = nullptr;
};
