// The name table alone: shared names, and numbered names that stay the lowest free number
// while names come and go.
#include "dg/NameTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kttest {

using kthost::NameTable;
using kthost::Node;

Node* fake(int i) { return reinterpret_cast<Node*>(static_cast<std::uintptr_t>(16 * (i + 1))); }

TEST(NameTable, NumberedNamesAreTheLowestFree) {
    NameTable names;
    int next = 0;
    auto take = [&](const std::string& stem, unsigned long from) {
        const std::string name = names.lowestFree(stem, from);
        names.add(name, fake(next++));
        return name;
    };
    EXPECT_EQ(take("pCube", 1), "pCube1");
    EXPECT_EQ(take("pCube", 1), "pCube2");
    names.add("pCube3", fake(next++));  // named so by hand
    EXPECT_EQ(take("pCube", 1), "pCube4");
    names.remove("pCube2", fake(1));
    EXPECT_EQ(take("pCube", 1), "pCube2");
    EXPECT_EQ(take("pCube", 1), "pCube5");
    EXPECT_EQ(take("pCube", 3), "pCube6");
    names.remove("pCube1", fake(0));
    EXPECT_EQ(take("pCube", 2), "pCube7");
    EXPECT_EQ(take("pCube", 0), "pCube1");
    EXPECT_EQ(take("pCube", 1000), "pCube1000");
    EXPECT_EQ(take("pCube", 1), "pCube8");
}

TEST(NameTable, NamesMayBeSharedAndAreFreeOnlyWhenTheLastGoes) {
    NameTable names;
    names.add("b", fake(0));
    names.add("b", fake(1));
    EXPECT_EQ(names.nodesNamed("b").size(), 2u);
    names.add("b1", fake(2));
    names.add("b1", fake(3));
    EXPECT_EQ(names.lowestFree("b", 1), "b2");
    names.remove("b1", fake(2));
    EXPECT_TRUE(names.taken("b1"));
    EXPECT_EQ(names.lowestFree("b", 1), "b2");
    names.remove("b1", fake(3));
    EXPECT_FALSE(names.taken("b1"));
    EXPECT_EQ(names.lowestFree("b", 1), "b1");
}

TEST(NameTable, OnlyPlainTrailingNumbersCount) {
    const struct Case {
        const char* name;
        bool split;
        const char* stem;
        unsigned long number;
    } cases[] = {
        {"pCube12", true, "pCube", 12}, {"pCube", false, "", 0},  {"pCube012", false, "", 0},
        {"n0", true, "n", 0},           {"a1234567890", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string stem;
        unsigned long number = 0;
        EXPECT_EQ(kthost::splitTrailingNumber(c.name, stem, number), c.split) << c.name;
        if (c.split) {
            EXPECT_EQ(stem, c.stem) << c.name;
            EXPECT_EQ(number, c.number) << c.name;
        }
    }
}

}  // namespace kttest
