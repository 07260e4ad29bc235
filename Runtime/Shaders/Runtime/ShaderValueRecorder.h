#pragma once

// A device that records display lists writes the program values itself while
// it records, so that values from global properties become patch points of
// the list: a list played later then uses the global values of that moment.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgram;
class GpuProgramParamTable;
class ShaderPropertySheet;

class ShaderValueRecorder
{
public:
    // The tables are ready (MakeReady has run); programs and tables are the
    // ones SetShadersThreadable would get.
    virtual void RecordShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         GpuProgramParamTable* const params[kShaderTypeCount],
                                         const ShaderPropertySheet& sheet) = 0;

protected:
    ~ShaderValueRecorder() = default;
};
