/*
 * Sets the starting values of the built-in parameter store and creates the one process-wide store
 * on first use.
 */
#include "Runtime/Shaders/BuiltinShaderParamValues.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Matrix4x4f& matrix : m_Matrices)
        matrix.SetZero();
    for (int i = 0; i < 8; ++i)
        m_Vectors[kShaderVecLightPosition0 + i].x = 1.0f;
}

BuiltinShaderParamValues& GetBuiltinShaderParamValues()
{
    static BuiltinShaderParamValues values;
    return values;
}
