#pragma once

// Suggestions for a name a description got wrong: the known names nearest to
// it, for "did you mean ..." in the builder's messages.

#include <string>
#include <vector>

namespace DataBuilder
{
// Up to three known names within a few edits of `name` (a letter's case
// counts half an edit), nearest first and then in the list's order; none
// when nothing is near.
std::vector<std::string> NearestNames(const std::string& name, const std::vector<std::string>& known);

// "'A'", "'A' or 'B'", "'A', 'B' or 'C'".
std::string QuotedAlternatives(const std::vector<std::string>& names);

// " (did you mean 'Rigidbody'?)", " (did you mean 'A' or 'B'?)", or "" when
// nothing is near.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& known);
} // namespace DataBuilder
