// The hand-written JSON must match the library's compact dump byte for byte: the stored
// preferences and the analytics lines were written by the library before, and readers (and the
// run hash) see the same text.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonText.h"

namespace {

std::string LibraryDump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonTextTest, StringsMatchTheLibrary) {
    const std::string cases[] = {
        "",
        "Level",
        "{\"levels\":[0,1,2]}",
        "back\\slash",
        std::string("\b\f\n\r\t", 5),
        std::string("\x01\x1f\x7f", 3),
        std::string("nul\0byte", 8),
        "caf\xc3\xa9 \xe2\x82\xac",  // UTF-8 kept as it is
        "bad \xff\xfe byte",          // invalid UTF-8, replaced
    };
    for (const std::string& s : cases) {
        std::string out = "x";
        Platform::JsonText::AppendString(out, s);
        EXPECT_EQ(out, "x" + LibraryDump(s)) << "for " << LibraryDump(s);
    }
}

TEST(JsonTextTest, NumbersMatchTheLibrary) {
    for (long long v : {0LL, 7LL, -1LL, 2147483647LL, -2147483648LL, std::numeric_limits<long long>::min()}) {
        std::string out;
        Platform::JsonText::AppendInt(out, v);
        EXPECT_EQ(out, LibraryDump(v));
    }
    const double doubles[] = {0.0, -0.0, 3.0, 0.1, 1.0 / 3.0, 12345678.9, 1e20, 1e-7, 0.5f, 7.3000001907348633,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double v : doubles) {
        std::string out;
        Platform::JsonText::AppendDouble(out, v);
        EXPECT_EQ(out, LibraryDump(v)) << "for " << v;
    }
}

}  // namespace
