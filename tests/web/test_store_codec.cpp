// The browser save as one text: every type comes back as it went in, and
// anything that is not a whole save of ours reads as nothing (the store then
// sets it aside and the game starts fresh).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "web/store_codec.h"

namespace {

using px::StoreValue;
using px::web::decodeStore;
using px::web::encodeStore;

TEST(StoreCodec, EveryTypeAndEdgeValueRoundTrips) {
    const std::map<std::string, StoreValue> values = {
        {"Version", StoreValue{std::string("001")}},
        {"flag", StoreValue{true}},
        {"off", StoreValue{false}},
        {"int", StoreValue{std::int64_t{-42}}},
        {"big", StoreValue{std::numeric_limits<std::int64_t>::max()}},
        {"small", StoreValue{std::numeric_limits<std::int64_t>::min()}},
        {"watts", StoreValue{1e17}},
        {"tiny", StoreValue{5e-324}},
        {"third", StoreValue{1.0 / 3.0}},
        {"inf", StoreValue{std::numeric_limits<double>::infinity()}},
        {"-inf", StoreValue{-std::numeric_limits<double>::infinity()}},
        {"whole", StoreValue{2.0}},  // stays a double, not an int
        {"ja", StoreValue{std::string("ボルねこ＋\n\"quoted\"")}},
        {"empty", StoreValue{std::string()}},
    };
    const auto back = decodeStore(encodeStore(values));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, values);

    const auto nan = decodeStore(encodeStore({{"n", StoreValue{std::nan("")}}}));
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(std::get<double>(nan->at("n"))));
}

TEST(StoreCodec, AnEmptyStoreIsAValidSave) {
    const auto back = decodeStore(encodeStore({}));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->empty());
}

TEST(StoreCodec, DamagedOrForeignTextIsNoSave) {
    const std::string good = encodeStore({{"SHI0lev", StoreValue{std::int64_t{3}}}});
    const char* const damaged[] = {
        "",
        "not json",
        "[]",
        R"({"format":"other","version":1,"values":{}})",
        R"({"format":"purrlux-store","version":2,"values":{}})",
        R"({"format":"purrlux-store","values":{}})",
        R"({"format":"purrlux-store","version":1,"values":[]})",
        R"({"format":"purrlux-store","version":1,"values":{"k":["x",1]}})",
        R"({"format":"purrlux-store","version":1,"values":{"k":["i","1"]}})",
        R"({"format":"purrlux-store","version":1,"values":{"k":["i",1.5]}})",
        R"({"format":"purrlux-store","version":1,"values":{"k":["i",9223372036854775808]}})",
        R"({"format":"purrlux-store","version":1,"values":{"k":["b",1]}})",
        R"({"format":"purrlux-store","version":1,"values":{"k":["d","lots"]}})",
        R"({"format":"purrlux-store","version":1,"values":{"k":["s"]}})",
    };
    for (const char* text : damaged) EXPECT_FALSE(decodeStore(text).has_value()) << text;
    // A save cut short anywhere (a write the browser never finished).
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(decodeStore(good.substr(0, cut)).has_value()) << cut;
}

}  // namespace
