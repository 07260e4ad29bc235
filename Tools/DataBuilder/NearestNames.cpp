/*
 * Finds the known names closest to a mistyped one and words them as a suggestion. DidYouMean gets
 * its candidates from NearestNames, which ranks them by HalfEdits, and lets QuotedAlternatives
 * join them into text.
 */
#include "Tools/DataBuilder/NearestNames.h"

#include <algorithm>
#include <cctype>

namespace DataBuilder
{
namespace
{
// Edit distance in half edits: a change of case alone costs 1, any other
// change, insertion or deletion 2, two neighbours swapped 2.
int HalfEdits(const std::string& a, const std::string& b)
{
    const size_t n = a.size(), m = b.size();
    // d[i][j] is the cost of turning the first i characters of `a` into the first j of `b`; row
    // and column 0 are pure insertions and deletions.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; i++)
        d[i][0] = int(2 * i);
    for (size_t j = 0; j <= m; j++)
        d[0][j] = int(2 * j);
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    const auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    for (size_t i = 1; i <= n; i++)
        for (size_t j = 1; j <= m; j++)
        {
            const int change = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : 2;
            d[i][j] = std::min({d[i - 1][j] + 2, d[i][j - 1] + 2, d[i - 1][j - 1] + change});
            // A swap has to match exactly in case; "ab" to "ba" costs 2 here instead of 4 for two
            // changes.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 2);
        }
    return d[n][m];
}
} // namespace

std::vector<std::string> NearestNames(const std::string& name, const std::vector<std::string>& known)
{
    // Two edits for a short name, a third of its length for a longer one.
    const int limit = 2 * std::max<int>(2, int(name.size()) / 3);
    // Distance in half edits, then index into `known`. The limit is in half edits too: 4 for a
    // five-letter name, 6 for a nine-letter one.
    std::vector<std::pair<int, size_t>> near;
    for (size_t i = 0; i < known.size(); i++)
    {
        // Skips the name itself and repeats: the search finds an earlier copy before it reaches
        // position i.
        if (known[i] == name || std::find(known.begin(), known.begin() + i, known[i]) != known.begin() + i)
            continue;
        const int distance = HalfEdits(name, known[i]);
        if (distance <= limit)
            near.emplace_back(distance, i);
    }
    // Stable, so that equally distant names keep the order of `known`.
    std::stable_sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < near.size() && i < 3; i++)
        out.push_back(known[near[i].second]);
    return out;
}

std::string QuotedAlternatives(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); i++)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("'" + names[i] + "'");
    return text;
}

std::string DidYouMean(const std::string& name, const std::vector<std::string>& known)
{
    const std::vector<std::string> near = NearestNames(name, known);
    return near.empty() ? std::string() : " (did you mean " + QuotedAlternatives(near) + "?)";
}
} // namespace DataBuilder
