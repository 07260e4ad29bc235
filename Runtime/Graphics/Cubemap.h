#pragma once

// A six-face texture: a Texture2D whose six images are the faces +X, -X, +Y,
// -Y, +Z, -Z, each with its own mip chain, uploaded as one cube. Faces are
// square powers of two. m_SourceTextures names the 2D textures it was made from.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    REGISTER_DERIVED_CLASS(Cubemap, Texture2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kFaceCount = 6
    };

    Cubemap(MemLabelId label, ObjectCreationMode mode);
    ~Cubemap() override;

    // Square powers of two only; always six images, whatever imageCount says.
    bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = kFaceCount,
                     intptr_t nativeTexture = 0) override;
    void UploadTexture(bool reupload) override;
    void RebuildMipMap() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_SourceTextures, "m_SourceTextures");
        transfer.Align();
    }

protected:
    bool CheckStoredLayout(int dataLength) const override;
    int GetClassDimension() const override { return kTexDimCUBE; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
