/*
 * Turns parameter names into identifiers, writes bool and trigger values by identifier and words
 * the failures. A write reports a status code and logs nothing itself; a caller that knows the
 * name can pass that code to ReportAnimatorParameterError. That function logs whenever
 * AnimatorParameterMessage returns some text.
 */
#include "Runtime/Animation/AnimatorParameters.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/ValueArray.h"

uint32_t AnimatorStringToHash(const char* name)
{
    if (name == nullptr)
        return 0;
    return kinetra::CRC32(name);
}

AnimatorParameterStatus WriteBoolOrTriggerParameter(const kinetra::ValueArrayConstant* parameters,
                                                    kinetra::ValueArray* values, const int32_t* curveIndices,
                                                    uint32_t id, bool value)
{
    if (parameters == nullptr || values == nullptr)
        return kParameterNoControllerMemory;
    const int32_t index = kinetra::FindValueIndex(parameters, id);
    if (index < 0)
        return kParameterDoesNotExist;
    // Curves are looked up by the parameter's position in the constant, while the write below uses
    // m_Index, its slot in the bool array. A trigger at position 3 may thus own bool slot 1. This
    // test precedes the type test, so a curve-driven parameter of another type reports the curve.
    if (curveIndices != nullptr && curveIndices[index] != -1)
        return kParameterControlledByCurve;
    const kinetra::ValueConstant& parameter = parameters->m_ValueArray.Get()[index];
    // Bools and triggers share one array of bools, so the same write serves both.
    if (parameter.m_Type != kinetra::kBoolType && parameter.m_Type != kinetra::kTriggerType)
        return kParameterTypeMismatch;
    // A value array of another constant would put the byte out of range: nothing is written.
    bool* bools = values->m_BoolValues.Get();
    if (bools == nullptr || parameter.m_Index >= values->m_BoolCount)
        return kParameterDoesNotExist;
    bools[parameter.m_Index] = value;
    return kParameterWritten;
}

std::string AnimatorParameterMessage(int status, const std::string& name)
{
    switch (status)
    {
    case kParameterTypeMismatch:
        return FormatString("Parameter type '%s' does not match.", name.c_str());
    case kParameterDoesNotExist:
        return FormatString("Parameter '%s' does not exist.", name.c_str());
    case kParameterControlledByCurve:
        return FormatString("Parameter '%s' is controlled by a curve.", name.c_str());
    default:
        return std::string();
    }
}

void ReportAnimatorParameterError(int status, const std::string& name, int instanceID)
{
    const std::string message = AnimatorParameterMessage(status, name);
    if (!message.empty())
        WarningStringObject(message.c_str(), instanceID);
}
