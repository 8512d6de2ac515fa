/*
 * Walks the text once, one byte at a time, with a small state machine that counts open brackets
 * only outside strings and comments. It stops at the first bracket beyond the limit and reports
 * its line and its column in bytes, both counted from 1.
 */
#include "platform/core/JsonNesting.h"

namespace Platform {

std::string CheckJsonNesting(std::string_view text, int limit) {
    enum class State { Plain, String, Escape, LineComment, BlockComment };
    State state = State::Plain;
    int depth = 0;
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
            case State::Plain:
                if (c == '"') {
                    state = State::String;
                } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
                    state = text[i + 1] == '/' ? State::LineComment : State::BlockComment;
                    ++i;
                } else if (c == '[' || c == '{') {
                    // With a limit of 2, "[[[" is refused at column 3.
                    if (++depth > limit) {
                        return "lists and objects nested deeper than " + std::to_string(limit) + " levels, at line " +
                               std::to_string(line) + ", column " + std::to_string(i - lineStart + 1);
                    }
                } else if ((c == ']' || c == '}') && depth > 0) {
                    --depth;
                }
                break;
            case State::String:
                if (c == '\\') state = State::Escape;
                else if (c == '"') state = State::Plain;
                break;
            // Whatever follows a backslash is passed over, so an escaped quote does not end the
            // string.
            case State::Escape: state = State::String; break;
            case State::LineComment:
                if (c == '\n' || c == '\r') state = State::Plain;
                break;
            case State::BlockComment:
                if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                    state = State::Plain;
                    ++i;
                }
                break;
        }
        // Runs in each state, so line breaks inside block comments count too.
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {};
}

}  // namespace Platform
