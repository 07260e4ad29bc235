// The cross-promotion record's parse:
//   PromotionRecordParse         the loader's ReadXML over the forward-only
//                                XML reader: a record of the eight fields in
//                                a wrapping element with unlisted siblings
//   PromotionRecordPugixmlWalk   the baseline: pugixml parsing the same text,
//                                walking every element, matching the eight
//                                names and converting their values
// Report medians of interleaved repetitions and their ratio:
//   orvex_hud_bench --benchmark_filter=PromotionRecord --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/World/PromotionTexts.h"
#include "Game/World/QZ_InternetAdLoader.h"
#include "Host/ScriptRuntime/XmlTextReader.h"

namespace PromotionParseBenchDetail
{
const char* const kRecord = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<promotion>\n  <note>served by the test server</note>\n  <banner>\n"
                            "    <version>12</version>\n    <show>true</show>\n    <width>240</width>\n"
                            "    <height>80</height>\n    <x>0.5</x>\n    <y>0.125</y>\n"
                            "    <alignment>bottomright</alignment>\n"
                            "    <url>https://example.org/games/orvex?from=menu</url>\n  </banner>\n"
                            "  <extra><a>1</a><b>2</b></extra>\n</promotion>\n";

void PromotionRecordParse(benchmark::State& state)
{
    QZ_InternetAdLoader loader;
    const ScriptRuntime::Ref<ScriptRuntime::String> text = Game::Text(kRecord);
    for (auto _ : state)
    {
        bool valid = loader.ReadXML(ScriptRuntime::XmlTextReader::FromText(text));
        benchmark::DoNotOptimize(valid);
        benchmark::DoNotOptimize(loader.adInfo.sizeX);
    }
}
BENCHMARK(PromotionRecordParse);

void PromotionRecordPugixmlWalk(benchmark::State& state)
{
    const std::string text = kRecord;
    for (auto _ : state)
    {
        pugi::xml_document document;
        document.load_buffer(text.data(), text.size());
        int32_t ints[4] = {};
        float floats[2] = {};
        std::string words[2];
        bool show = false;
        // Document order, every element at any depth, as the loader reads.
        pugi::xml_node node = document.first_child();
        while (node)
        {
            if (node.type() == pugi::node_element)
            {
                const char* name = node.name();
                const char* value = node.child_value();
                const size_t length = std::strlen(value);
                for (int i = 0; i < 8; i++)
                {
                    if (std::strcmp(name, PromotionTexts::kAdElements[i]) != 0)
                        continue;
                    if (i == 0 || i == 2 || i == 3)
                        std::from_chars(value, value + length, ints[i == 0 ? 0 : i - 1]);
                    else if (i == 4 || i == 5)
                        std::from_chars(value, value + length, floats[i - 4]);
                    else if (i == 1)
                        show = std::strcmp(value, "true") == 0;
                    else
                        words[i - 6] = value;
                }
            }
            if (node.first_child())
                node = node.first_child();
            else
            {
                while (node && !node.next_sibling())
                    node = node.parent();
                if (node)
                    node = node.next_sibling();
            }
        }
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(floats);
        benchmark::DoNotOptimize(show);
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(PromotionRecordPugixmlWalk);
} // namespace PromotionParseBenchDetail
