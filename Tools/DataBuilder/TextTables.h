#pragma once

// Text tables: the game's texts as readable tab-separated files, built into
// the text packs of a text asset.
//
//   { "class": "TextAsset", "name": "GameTexts", "textSource": "../Texts/Texts.xml",
//     "textTables": ["Texts/World.texts"] }
//     each table's packs join the asset's XML text (before its closing
//     "</Texts>"; a table alone makes the whole document).
//
// A table, one entry a line ("#" starts a comment line, blank lines are skipped):
//   languages<TAB>English<TAB>Spanish        first: the languages, in column order
//   pack<TAB>Level101                        the pack the texts below belong to
//   Id<TAB>MaxSize<TAB>text<TAB>text         a text: its id, its largest length in
//                                            characters, one text per language
// A line with another number of columns, a size that is no number, a text
// longer than its size or a text before any pack is refused with the file,
// the line and the reason.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace DataBuilder
{
// The XML text packs of one table's text; false with the reasons (each naming
// `name` and the line) in `errors`.
bool TextTableToPacks(const std::string& text, const std::string& name, std::string& packs,
                      std::vector<std::string>& errors);

// Expands the "textTables" of a text asset object (after its "textSource").
void ExpandTextTables(nlohmann::json& object, const std::string& position, const std::filesystem::path& baseFolder,
                      std::vector<std::string>& errors);
} // namespace DataBuilder
