#pragma once
#include <string>
#include <string_view>

// JSON values appended to a string kept by the caller, written exactly as the JSON library's
// compact dump writes them (UTF-8 kept, invalid bytes replaced). A file written in the middle of a
// race (the stored preferences, an analytics line) is built in room kept from the last write, with
// no allocation once that room is big enough.
namespace Platform::JsonText {

// A string with its quotes and escapes. Text beyond ASCII goes through the library's writer
// (which checks the UTF-8 and allocates); ASCII, the game's own keys and values, does not.
void AppendString(std::string& out, std::string_view s);
void AppendInt(std::string& out, long long value);
// The shortest text that reads back as the same double, with ".0" on whole numbers; "null" for a
// NaN or an infinity.
void AppendDouble(std::string& out, double value);

}  // namespace Platform::JsonText
