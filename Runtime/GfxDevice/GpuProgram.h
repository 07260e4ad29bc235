#pragma once

// GPU programs. A shader pass carries each program as a text that starts with
// a prefix naming the API it was written for; the device decides from the
// prefix whether it can run the text and builds the matching program, whose
// parameter table (GpuProgramParams.h) lists the uniforms it reads.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <memory>
#include <string>
#include <vector>

enum GpuProgramImplType : int32_t
{
    kGpuProgramImplNone = -1,
    kGpuProgramImplGLSL = 6,
};

class GpuProgram
{
public:
    virtual ~GpuProgram() {}
    // Uploads the values a parameter table prepared.
    virtual void ApplyGpuProgram(const GpuProgramParamTable& params, const uint8_t* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    GpuProgramImplType GetImplType() const { return m_ImplType; }

protected:
    GpuProgramImplType m_ImplType = kGpuProgramImplNone;
    bool m_NotSupported = false;
};

// Base of the GL programs: the source text they were made from.
class GpuProgramGL : public GpuProgram
{
public:
    const std::string& GetSourceText() const { return m_SourceText; }

protected:
    std::string m_SourceText;
};

struct GpuProgramError
{
    std::string message;
    int line = 0;
};

// What program creation hands back besides the program; owned by the caller.
struct CreateGpuProgramOutput
{
    // Set by the program's constructor (1 for a GLSL program).
    int status = 0;

    GpuProgramParamTable& GetOrCreateParams();
    std::vector<GpuProgramError>& GetOrCreateErrors();
    VertexChannelBindings& GetOrCreateChannelBindings();

    GpuProgramParamTable* GetParams() const { return m_Params.get(); }
    const std::vector<GpuProgramError>* GetErrors() const { return m_Errors.get(); }
    const VertexChannelBindings* GetChannelBindings() const { return m_Channels.get(); }
    // Hands the table to the caller (the pass keeps it with its program).
    std::unique_ptr<GpuProgramParamTable> TakeParams() { return std::move(m_Params); }

    CreateGpuProgramOutput();
    ~CreateGpuProgramOutput();

private:
    std::unique_ptr<GpuProgramParamTable> m_Params;
    std::unique_ptr<std::vector<GpuProgramError>> m_Errors;
    std::unique_ptr<VertexChannelBindings> m_Channels;
};

// Builds a program from the text that follows the prefix. The GL back ends
// register the GLSL factory, the Metal back end its own.
typedef GpuProgram* (*GpuProgramFactory)(const std::string& programText, CreateGpuProgramOutput& output);
void SetGlslGpuProgramFactory(GpuProgramFactory factory);
void SetMetalGpuProgramFactory(GpuProgramFactory factory);

// The program for a text on a device of the given kind, or null (with the
// reason in the output's errors or on the console when the text is bad).
GpuProgram* CreateGpuProgramForRenderer(GfxDeviceRenderer kind, const std::string& source,
                                        CreateGpuProgramOutput& output);
// The same for the real device's kind.
GpuProgram* CreateGpuProgramFromSource(const std::string& source, CreateGpuProgramOutput& output);

// Whether a device of the kind can use the text (no program is made).
bool GpuProgramKindFromSource(GfxDeviceRenderer kind, const std::string& source);
