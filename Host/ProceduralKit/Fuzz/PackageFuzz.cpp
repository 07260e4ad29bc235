/*
 * Hands each libFuzzer input to ProceduralKitFuzzOne and returns 0.
 */
#include "Host/ProceduralKit/Fuzz/PackageFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProceduralKitFuzzOne(data, size);
    return 0;
}
