#include "ScriptAPI/RotationTypes.h"

using namespace OrvexEngine;

ORVEX_SCRIPT_CLASS(OrvexEngine::Quaternion, "OrvexEngine.dll", "OrvexEngine", "Quaternion")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("x", &Quaternion::x);
    c.Field("y", &Quaternion::y);
    c.Field("z", &Quaternion::z);
    c.Field("w", &Quaternion::w);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Matrix4x4, "OrvexEngine.dll", "OrvexEngine", "Matrix4x4")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("m00", &Matrix4x4::m00);
    c.Field("m10", &Matrix4x4::m10);
    c.Field("m20", &Matrix4x4::m20);
    c.Field("m30", &Matrix4x4::m30);
    c.Field("m01", &Matrix4x4::m01);
    c.Field("m11", &Matrix4x4::m11);
    c.Field("m21", &Matrix4x4::m21);
    c.Field("m31", &Matrix4x4::m31);
    c.Field("m02", &Matrix4x4::m02);
    c.Field("m12", &Matrix4x4::m12);
    c.Field("m22", &Matrix4x4::m22);
    c.Field("m32", &Matrix4x4::m32);
    c.Field("m03", &Matrix4x4::m03);
    c.Field("m13", &Matrix4x4::m13);
    c.Field("m23", &Matrix4x4::m23);
    c.Field("m33", &Matrix4x4::m33);
}
