// Feeds arbitrary bytes to the shader parser as a shader text, for two
// renderer kinds (the last byte picks which), and scans them alone too. Any
// crash, sanitizer report or leak is a finding. With ORVEX_FUZZ_SEED_DIR set,
// start-up first copies the fixture shaders there as seeds.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    const char* seeds = std::getenv("ORVEX_FUZZ_SEED_DIR");
    if (seeds != nullptr)
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(ORVEX_SHADER_FIXTURES, ignored))
            if (entry.path().extension() == ".shader")
                std::filesystem::copy_file(entry.path(), std::filesystem::path(seeds) / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing, ignored);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const int renderer = size > 0 && (data[size - 1] & 1) ? 11 : 8;
    ShaderErrors errors;
    std::unique_ptr<Tintforge::ParserShader> shader = Tintforge::ParseShader(text, size, renderer, errors);
    ShaderErrors scanErrors;
    Tintforge::ScanShaderTokens(text, size, scanErrors, nullptr);
    return 0;
}
