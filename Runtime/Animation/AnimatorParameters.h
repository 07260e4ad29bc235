#pragma once

// Writing bool and trigger parameters of a controller by identifier, the
// status codes of such a write and the log messages the by-name script calls
// turn them into.

#include <cstdint>
#include <string>

namespace kinetra
{
struct ValueArrayConstant;
struct ValueArray;
} // namespace kinetra

enum AnimatorParameterStatus
{
    kParameterWritten = 0,
    kParameterTypeMismatch = 1,
    kParameterDoesNotExist = 2,
    kParameterNoControllerMemory = 3,
    kParameterControlledByCurve = 4
};

// The identifier of a name: CRC-32 of its bytes; 0 for null and for "".
uint32_t AnimatorStringToHash(const char* name);

// parameters: the controller's value constant; values: the animator's current
// values (null while no controller memory exists); curveIndices: per
// parameter the curve that drives it or -1 (null when none is driven). The
// values are untouched unless the answer is kParameterWritten.
AnimatorParameterStatus WriteBoolOrTriggerParameter(const kinetra::ValueArrayConstant* parameters,
                                                    kinetra::ValueArray* values, const int32_t* curveIndices,
                                                    uint32_t id, bool value);

// The message of a status, with the name inserted; empty for the silent ones (0, 3, unknown).
std::string AnimatorParameterMessage(int status, const std::string& name);
// Logs that message as a warning about the object; nothing for the silent codes.
void ReportAnimatorParameterError(int status, const std::string& name, int instanceID);
