#include <gtest/gtest.h>

#include <map>

#include "orvex/core/SFString.h"

using Orvex::SFString;

TEST(SFString, NumbersFromText) {
    EXPECT_EQ(SFString("12abc").toInt(), 12);
    EXPECT_EQ(SFString("  -3.5").toFloat(), -3.5f);
    EXPECT_EQ(SFString("abc").toInt(), 0);
    EXPECT_EQ(SFString("").toDouble(), 0.0);
    EXPECT_EQ(SFString("42").toUint(), 42u);
    EXPECT_EQ(SFString("0.1").toDouble(), 0.1);
}

TEST(SFString, TextFromNumbers) {
    EXPECT_EQ(SFString::number(0.1f), "0.1");
    EXPECT_EQ(SFString::number(1.0 / 3.0), "0.333333");
    EXPECT_EQ(SFString::number(100), "100");
    EXPECT_EQ(SFString::number(4000000000u), "4000000000");
    EXPECT_EQ(SFString::number(1e20), "1e+20");
}

TEST(SFString, PathParts) {
    struct Case {
        char const* path;
        char const* file;
        char const* extension;
        char const* name;
        char const* dir;
    } const cases[] = {
        {"data/box.x3d", "box.x3d", "x3d", "box", "data/"},
        {"box.x3d", "box.x3d", "x3d", "box", "./"},
        {"/box.x3d", "box.x3d", "x3d", "box", "/"},
        {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", "./"},
        {"README", "README", "README", "README", "./"},
        {"a/b/", "", "a/b/", "", "a/b/"},
        {"a\\b.c", "a\\b.c", "c", "a\\b", "./"},
    };
    for (auto const& c : cases) {
        SFString s(c.path);
        EXPECT_EQ(s.getFile(), c.file) << c.path;
        EXPECT_EQ(s.getExtension(), c.extension) << c.path;
        EXPECT_EQ(s.getName(), c.name) << c.path;
        EXPECT_EQ(s.getPath(), c.dir) << c.path;
    }
}

TEST(SFString, CaseAndConversions) {
    SFString s("AbZ\xC4\xe4 9");
    EXPECT_EQ(s.lower(), "abz\xC4\xe4 9");
    EXPECT_EQ(s.upper(), "ABZ\xC4\xe4 9");
    unsigned char const raw[] = {'x', '3', 'd', 0};
    EXPECT_EQ(SFString(raw), "x3d");
    SFString text("text");
    char const* c = text;
    EXPECT_STREQ(c, "text");
    std::string plain = SFString("std");
    EXPECT_EQ(plain, "std");
    EXPECT_EQ(SFString(static_cast<char const*>(nullptr)), "");
}

TEST(SFString, ByteOrderOfMaps) {
    std::map<SFString, int, Orvex::ltSFString> m{{"b", 1}, {"B", 2}, {"ab", 3}, {"\xe9", 4}};
    std::string keys;
    for (auto const& kv : m) keys += kv.first + ",";
    EXPECT_EQ(keys, "B,ab,b,\xe9,");
}
