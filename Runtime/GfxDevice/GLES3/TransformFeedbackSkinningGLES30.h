#pragma once

// Bone skinning on the GPU by transform feedback: a generated vertex shader
// reads each source vertex with its bone influences, blends its bone
// matrices and writes position, normal and tangent straight into an output
// buffer, with rasterisation discarded. The bone matrices reach the shader
// as a uniform array, a uniform block or a float texture, whichever the
// context holds for the bone count. Jobs are queued and run together,
// sorted by program. Main thread (the thread that owns the context).

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"

#include <memory>
#include <string>
#include <vector>

class DataBufferGLES30;

// How the bone rows reach the shader.
class TFMethod
{
public:
    enum Kind
    {
        kUniformArray = 0,
        kUniformBlock = 1,
        kTexture = 2,
    };
    explicit TFMethod(int kind)
        : m_Kind(kind)
    {
    }
    virtual ~TFMethod() {}
    int GetKind() const { return m_Kind; }
    // A writable array of that many floats.
    virtual float* GetBuffer(int floatCount) = 0;
    virtual void Upload() = 0;
    virtual void Bind(int location) = 0;
    virtual void Unbind() = 0;
    virtual bool IsSupported(int boneCount) const = 0;
    // After a lost context: GL names forgotten, never deleted.
    virtual void Forget() {}

private:
    int m_Kind;
};

class TransformFeedbackSkinningInfo : public GPUSkinningInfo
{
public:
    TransformFeedbackSkinningInfo();
    ~TransformFeedbackSkinningInfo() override;

    void UpdateSourceData(const void* vertices, const BoneInfluence* influences, bool mustUpload) override;
    void UpdateSourceBones(int boneCount, const Matrix4x4f* matrices) override;
    void SkinMesh(bool flush) override;

    // Bone count rounded up to a multiple of 8.
    int GetBoneCount() const { return m_BoneCount; }
    // -1 before the first bones.
    int GetMethodKind() const { return m_Method ? m_Method->GetKind() : -1; }
    bool HasProgram() const { return m_Program != nullptr; }
    // The buffer the last pass wrote (the destination mesh's first stream
    // when it is laid out so): per vertex the position, then the normal and
    // tangent when the channel map has them (0 before a pass).
    GLuint GetOutputBuffer() const;
    // Bytes per output vertex.
    int GetOutputStride() const;

    // Runs every queued job of the process.
    static void RunPendingJobs();
    // Deletes the shared programs and shaders (device destruction).
    static void DeleteSharedObjects();
    // After a lost context: shared names are forgotten, never deleted.
    static void ForgetSharedObjects();
    // Tests: every info chooses this method (-1: by the context's limits).
    static void SetMethodOverride(int kind);

    // The method for a rounded bone count on the current caps.
    static int ChooseMethodKind(int roundedBones);
    // The generated vertex shader.
    static std::string GenerateVertexShader(uint32_t channelMap, int bonesPerVertex, int methodKind, int boneCount);

    struct ProgramEntry;

private:
    void CheckGeneration();
    // After a lost context the source buffer is made again from the copy.
    void EnsureSourceBuffer();
    void EnsureProgramAndVertexArray();
    void RunJob();
    DataBufferGLES30* AcquireOutput();

    GLuint m_SourceBuffer = 0;
    int m_SourceBufferSize = 0;
    // The interleaved source as last uploaded: renderers hand their vertices
    // over once, so a lost context is rebuilt from here.
    std::vector<uint32_t> m_SourceCopy;
    std::unique_ptr<TFMethod> m_Method;
    int m_BoneCount = 0;
    GLuint m_VertexArray = 0;
    GLuint m_TransformFeedback = 0;
    ProgramEntry* m_Program = nullptr;
    // Output ring: a buffer the GPU may still read is not written again.
    DataBufferGLES30* m_Output[3] = {};
    int m_OutputIndex = 0;
    GLuint m_LastOutput = 0;
    int m_Generation = 0;
};

// Rounds a bone count up to a multiple of 8.
int RoundTFBoneCount(int boneCount);
