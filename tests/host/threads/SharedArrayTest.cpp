// Point arrays share their items between copies until one writes: copies never see each
// other's writes, and threads writing distinct elements of one array at once stay safe while
// the first of them makes the array's items its own.
#include <maya/MPointArray.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

MPointArray numbered(unsigned int count) {
    MPointArray points;
    for (unsigned int i = 0; i < count; ++i) points.append(MPoint(i, 0, 0));
    return points;
}

TEST(SharedPointArray, CopiesAndHoldersNeverSeeAnotherSidesWrites) {
    struct Case {
        const char* name;
        void (*write)(MPointArray&);
    };
    const Case cases[] = {
        {"element", [](MPointArray& a) { a[1].y = 7; }},
        {"set", [](MPointArray& a) { a.set(MPoint(0, 7, 0), 1); }},
        {"items", [](MPointArray& a) { a.items()[1].y = 7; }},
        {"append", [](MPointArray& a) { a.append(MPoint(0, 7, 0)); }},
        {"remove", [](MPointArray& a) { a.remove(0); }},
        {"overwrite", [](MPointArray& a) { a.itemsToOverwrite().assign(3, MPoint(0, 7, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MPointArray original = numbered(3);
        MPointArray copy = original;
        const auto held = original.shareItems();
        c.write(copy);
        c.write(original);
        EXPECT_EQ(*held, numbered(3).items());
        EXPECT_EQ(copy.items(), original.items());
        EXPECT_NE(copy.items(), numbered(3).items());

        MPointArray adopted;
        adopted.adoptItems(held);
        c.write(adopted);
        EXPECT_EQ(*held, numbered(3).items());
    }
}

TEST(SharedPointArray, ThreadsWriteDistinctElementsOfASharedArrayAtOnce) {
    constexpr unsigned int kThreads = 8, kEach = 4096;
    MPointArray points = numbered(kThreads * kEach);
    const auto held = points.shareItems();
    const MPointArray& reading = points;
    std::vector<std::thread> threads;
    for (unsigned int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            double seen = 0;
            for (unsigned int i = t * kEach; i < (t + 1) * kEach; ++i) {
                points[i].y = i;
                seen += reading[(i + kEach) % points.length()].x;
            }
            EXPECT_GT(seen, 0.0);
        });
    for (std::thread& t : threads) t.join();
    for (unsigned int i = 0; i < points.length(); ++i) {
        ASSERT_EQ(points[i], MPoint(i, i, 0)) << i;
        ASSERT_EQ((*held)[i], MPoint(i, 0, 0)) << i;
    }
}

}  // namespace
