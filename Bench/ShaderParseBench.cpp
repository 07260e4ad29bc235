// Parsing shader texts (all fixture shaders) against scanning the same texts
// alone: the ratio is the grammar's own cost on top of the scanner. Both
// report bytes per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace
{
const std::vector<std::string>& ShaderTexts()
{
    static const std::vector<std::string> texts = []
    {
        std::vector<std::string> found;
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(ORVEX_SHADER_FIXTURES))
            if (entry.path().extension() == ".shader")
                paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths)
        {
            std::ifstream file(path, std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            found.push_back(text.str());
        }
        return found;
    }();
    return texts;
}

int64_t TotalBytes()
{
    int64_t total = 0;
    for (const std::string& text : ShaderTexts())
        total += int64_t(text.size());
    return total;
}

void BM_ShaderParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const std::string& text : ShaderTexts())
        {
            ShaderErrors errors;
            std::unique_ptr<Tintforge::ParserShader> shader =
                Tintforge::ParseShader(text.data(), text.size(), 8, errors);
            benchmark::DoNotOptimize(shader.get());
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ShaderParse);

// Baseline: the scanner over the same texts, every token produced and its
// text freed, no grammar and no tree.
void BM_ShaderScanOnly(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const std::string& text : ShaderTexts())
        {
            ShaderErrors errors;
            benchmark::DoNotOptimize(Tintforge::ScanShaderTokens(text.data(), text.size(), errors, nullptr));
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_ShaderScanOnly);
} // namespace
