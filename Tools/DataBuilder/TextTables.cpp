/*
 * Turns tab-separated text tables into XML packs and joins them to the text stored in a described
 * object. ExpandTextTables reads the files that an object lists, passes each to TextTableToPacks
 * and inserts the collected packs before the closing tag of the object's m_Script.
 * TextTableToPacks works line by line: a languages line first, then pack lines, each followed by
 * its texts. Errors are collected as messages with positions, and the object is changed only if
 * every table was good.
 */
#include "Tools/DataBuilder/TextTables.h"

#include <cctype>
#include <sstream>

#include "Tools/DataBuilder/ShaderAssets.h"

namespace DataBuilder
{
namespace TextTablesCpp
{
// Gives at least one column, even for an empty line, so callers may use columns[0] unchecked.
// Empty columns are kept: "Hi<TAB>8<TAB>" gives "Hi", "8" and "".
std::vector<std::string> SplitColumns(const std::string& line)
{
    std::vector<std::string> columns;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return columns;
        start = tab + 1;
    }
}

// Goes over the input once, so the "&" of an inserted entity is not escaped again. Quotes stay as
// they are, since the result is used as element text and not in attributes.
std::string EscapeXML(const std::string& text)
{
    std::string out;
    for (char c : text)
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    return out;
}

// Characters, not bytes: UTF-8 continuation bytes are not counted.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx. An accented e stored as C3 A9 counts once: C3 is
    // counted, A9 is not.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Languages, pack names and ids go into the XML without EscapeXML, so they are held to characters
// that it would not have to replace.
bool IsName(const std::string& text)
{
    if (text.empty())
        return false;
    // The unsigned type matters: isalnum is undefined for the negative values a plain char can
    // have.
    for (unsigned char c : text)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}
} // namespace TextTablesCpp

// Appends to `packs` and `errors` and returns true if this call added no error. A bad line is
// skipped and reading goes on, so one run reports them all; only a bad languages line ends it.
// After a false return `packs` may hold part of the table, so the caller has to drop it.
bool TextTableToPacks(const std::string& text, const std::string& name, std::string& packs,
                      std::vector<std::string>& errors)
{
    using namespace TextTablesCpp;
    const size_t before = errors.size();
    std::vector<std::string> languages;
    bool inPack = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures `number` by reference, so each message carries the line being read at that moment.
    auto refuse = [&](const std::string& reason)
    { errors.push_back("text table " + name + " line " + std::to_string(number) + " " + reason); };
    while (std::getline(lines, line))
    {
        ++number;
        // getline leaves the "\r" of a Windows line end, which would otherwise become part of the
        // last column.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Skipped lines have been counted already, so the numbers match what an editor shows.
        // Comments may also stand before the languages line.
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> columns = SplitColumns(line);
        // An empty list means that the languages line is still to come. The check below demands at
        // least one language, so this branch cannot be entered again after a good one.
        if (languages.empty())
        {
            if (columns[0] != "languages" || columns.size() < 2)
            {
                refuse("must name the languages first (\"languages<TAB>English<TAB>...\")");
                return false;
            }
            for (size_t i = 1; i < columns.size(); ++i)
            {
                if (!IsName(columns[i]))
                {
                    refuse("names the language \"" + columns[i] + "\", which is no name");
                    return false;
                }
                languages.push_back(columns[i]);
            }
            continue;
        }
        if (columns[0] == "pack")
        {
            if (columns.size() != 2 || !IsName(columns[1]))
            {
                refuse("must be \"pack<TAB><pack name>\"");
                continue;
            }
            // A pack is closed when the next one begins; the last one is closed after the loop.
            packs += std::string(inPack ? "  </Pack>\n" : "") + "  <Pack>" + columns[1] + "\n";
            inPack = true;
            continue;
        }
        // Two languages need four columns: id, size and one text for each language, in the order
        // of the first line.
        if (columns.size() != languages.size() + 2)
        {
            refuse("has " + std::to_string(columns.size()) + " columns, not the " +
                   std::to_string(languages.size() + 2) + " of an id, a size and " + std::to_string(languages.size()) +
                   " languages");
            continue;
        }
        if (!inPack)
        {
            refuse("gives the text \"" + columns[0] + "\" before any pack");
            continue;
        }
        if (!IsName(columns[0]))
        {
            refuse("gives the id \"" + columns[0] + "\", which is no name");
            continue;
        }
        size_t maxSize = 0;
        // The order of the tests matters: stoul runs only on one to four digits, so it cannot
        // throw and gives at most 9999. A size of 0 is refused by the last part.
        if (columns[1].empty() || columns[1].size() > 4 ||
            columns[1].find_first_not_of("0123456789") != std::string::npos || (maxSize = std::stoul(columns[1])) == 0)
        {
            refuse("gives the size \"" + columns[1] + "\" for " + columns[0] + ", not a whole number of characters");
            continue;
        }
        // The entry is put together apart from `packs` and added only when all its translations
        // fit.
        std::string entry =
            "    <Text>\n      <Id>" + columns[0] + "</Id>\n      <MaxSize>" + columns[1] + "</MaxSize>\n";
        bool fits = true;
        for (size_t i = 0; i < languages.size() && fits; ++i)
        {
            const std::string& translation = columns[i + 2];
            // Counts the text as written, before escaping: "A < B" is 5 characters, though its XML
            // form is longer. The loop ends at the first text that is too long, so a line gives
            // one such error.
            if (CharacterCount(translation) > maxSize)
            {
                refuse("gives " + columns[0] + " in " + languages[i] + " " +
                       std::to_string(CharacterCount(translation)) + " characters, more than its size of " +
                       columns[1]);
                fits = false;
            }
            entry += "      <" + languages[i] + ">" + EscapeXML(translation) + "</" + languages[i] + ">\n";
        }
        if (fits)
            packs += entry + "    </Text>\n";
    }
    if (languages.empty())
    {
        number = 1;
        refuse("must name the languages first (the table is empty)");
    }
    if (inPack)
        packs += "  </Pack>\n";
    return errors.size() == before;
}

// Replaces "textTables" with the finished text in the object's m_Script field. On each error path
// the object keeps its "textTables".
void ExpandTextTables(nlohmann::json& object, const std::string& position, const std::filesystem::path& baseFolder,
                      std::vector<std::string>& errors)
{
    const nlohmann::json& tables = object["textTables"];
    if (!tables.is_array())
        return errors.push_back(position + ": \"textTables\" must be a list of text table files");
    std::string packs;
    bool good = true;
    for (const nlohmann::json& table : tables)
    {
        if (!table.is_string() || table.get<std::string>().empty())
        {
            errors.push_back(position + ": \"textTables\" must be a list of text table files");
            return;
        }
        const std::filesystem::path path = baseFolder / table.get<std::string>();
        std::vector<uint8_t> bytes;
        std::string reason;
        // An unreadable or faulty table does not stop the loop, so the errors of all tables are
        // reported together. An entry that is not a file name ends it at once.
        if (!ReadSourceFile(path.string(), bytes, reason))
        {
            errors.push_back(position + ": text table " + path.string() + " " + reason);
            good = false;
            continue;
        }
        // A list of its own, so that the object's position can be put before each message of the
        // table.
        std::vector<std::string> tableErrors;
        if (!TextTableToPacks(std::string(bytes.begin(), bytes.end()), path.string(), packs, tableErrors))
        {
            for (const std::string& error : tableErrors)
                errors.push_back(position + ": " + error);
            good = false;
        }
    }
    if (!good)
        return;
    if (!object.contains("fields"))
        object["fields"] = nlohmann::json::object();
    nlohmann::json& fields = object["fields"];
    if (!fields.is_object())
        return errors.push_back(position + ": \"fields\" must be a JSON object");
    // Text the object already has is kept and the packs are added to it; a missing or non-string
    // m_Script starts from an empty document.
    std::string document = fields.contains("m_Script") && fields["m_Script"].is_string()
                               ? fields["m_Script"].get<std::string>()
                               : std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>\n</Texts>\n");
    // The last closing tag is searched for, so the new packs follow those already in the text, in
    // the order the tables are listed.
    const size_t end = document.rfind("</Texts>");
    if (end == std::string::npos)
        return errors.push_back(position + ": the text the tables join has no closing \"</Texts>\"");
    document.insert(end, packs);
    fields["m_Script"] = document;
    // Only now is the key removed, after the text has been stored.
    object.erase("textTables");
}
} // namespace DataBuilder
