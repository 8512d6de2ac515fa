#pragma once
#include <string>
#include <string_view>

namespace Platform {

// The deepest nesting of lists and objects the game's JSON readers accept. The JSON library
// writes, copies and compares documents recursively, one call per level, so deeper text is
// refused before it is parsed; our own files nest a dozen levels at most.
inline constexpr int MaxJsonNesting = 256;

// Why `text` nests lists and objects deeper than `limit` ("lists and objects nested deeper than
// 256 levels, at line 3, column 12"), or empty when it does not. A cheap scan that skips strings
// and comments and checks nothing else: the parser still judges the text.
std::string CheckJsonNesting(std::string_view text, int limit = MaxJsonNesting);

}  // namespace Platform
