/*
 * Appends JSON values to the end of the caller's string without clearing it. Plain ASCII strings
 * and integers are written here; other strings and finite doubles go through the JSON library's
 * writers.
 */
#include "platform/core/JsonText.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Platform::JsonText {

void AppendString(std::string& out, std::string_view s) {
    // Read as unsigned, since a signed char would never reach 0x80. The scan finishes before
    // anything is appended, so the library can write the whole string, quotes included.
    for (unsigned char c : s)
        if (c >= 0x80) {
            out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static constexpr char Hex[] = "0123456789abcdef";
                    const char code[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 15]};
                    out.append(code, sizeof code);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void AppendInt(std::string& out, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters. to_chars adds no terminator,
    // so the length comes from the end pointer.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The library's own number writer, so the text matches its dump to the digit.
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace Platform::JsonText
