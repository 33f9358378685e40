#pragma once

#include <string>

#include "scores/ranking.h"

// Rankings as texts that players pass on: a header naming the puzzle and way of playing, the
// entries between "BOR{" and "}EOR", and a key between "BOK{" and "}EOK" that seals them.

// Whether a text is a ranking text (the product name and both frame marks).
bool IsRankingText(const std::string& text);
// The text of a ranking (version 2), key included. The puzzle id is the ranking's id.
std::string RankingText(const Ranking& ranking);
// Reads the header into ranking (title, level, grid, options, id, version); false without
// "BOR{" or a title. The entries are read by ParseRankingEntries.
bool ParseRankingHeader(const std::string& text, Ranking* ranking);
void ParseRankingEntries(const std::string& text, Ranking* ranking);
// The key given in the text; false when there is none.
bool RankingTextKeyGiven(const std::string& text, std::string* key);
// The key of a ranking's content (lower-case hexadecimal).
std::string RankingTextKey(const Ranking& ranking);
// The line of an entry (position from 1) in the columns form; grouped writes the score with
// thousands separators (for the eye), else with its digits alone (for the key).
std::string RankingTextLine(const Ranking& ranking, size_t index, bool grouped);
