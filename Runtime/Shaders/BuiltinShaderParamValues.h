#pragma once

// The values of the built-in shader parameters: one 4-float vector per row of
// the built-in vector table, one matrix per row of the matrix table, one
// texture slot per built-in texture, and the per-draw instance vector. The
// graphics device writes them (cameras, lights, fog, time); property look-ups
// read them for names whose id is of a built-in kind.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/TexEnv.h"

class BuiltinShaderParamValues
{
public:
    // Everything zero but the light positions' x (1); empty texture slots.
    BuiltinShaderParamValues();

    Vector4f& GetVectorParam(int index) { return m_Vectors[index]; }
    const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
    Matrix4x4f& GetMatrixParam(int index) { return m_Matrices[index]; }
    const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
    Tintforge::TexEnv& GetTexEnvParam(int index) { return m_TexEnvs[index]; }
    const Tintforge::TexEnv& GetTexEnvParam(int index) const { return m_TexEnvs[index]; }
    Vector4f& GetInstanceVectorParam() { return m_InstanceVector; }

private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderMatCount];
    Tintforge::TexEnv m_TexEnvs[kShaderTexEnvCount];
    Vector4f m_InstanceVector;
};

// The process's values (the active device's store).
BuiltinShaderParamValues& GetBuiltinShaderParamValues();
