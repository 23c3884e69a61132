/*
 * Checks a square matrix class: sizing, printing and an in-place LU factorization with its own
 * pivot rule. The helpers fill a matrix from nested vectors, read it back, and run factorizeLU
 * with standard output captured, because a zero pivot is reported there as well as through the
 * result. The factorization overwrites its input, so tests refill the matrix before each run that
 * needs fresh entries.
 */
#include <posedeform/logic/MatrixNN.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace kt::posedeform {
namespace {

using Rows = std::vector<std::vector<double>>;

// Rows must be square, since the row count also bounds the columns. Resizing comes first because
// it resets every entry.
void fill(MatrixNN& m, const Rows& rows) {
    ASSERT_EQ(m.resize(static_cast<std::uint32_t>(rows.size())), rows.size());
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        for (std::uint32_t j = 0; j < rows.size(); ++j) m.row(i)[j] = rows[i][j];
}

Rows entries(const MatrixNN& m) {
    Rows rows(m.order(), std::vector<double>(m.order()));
    for (std::uint32_t i = 0; i < m.order(); ++i)
        for (std::uint32_t j = 0; j < m.order(); ++j) rows[i][j] = m.row(i)[j];
    return rows;
}

std::string printed(const MatrixNN& m) {
    std::ostringstream out;
    out << m;
    return out.str();
}

// Runs factorizeLU and returns what it wrote to standard output.
std::string factorize(MatrixNN& m, std::vector<std::uint32_t>& perm, bool& result) {
    // 99 is larger than any row index used here, so an entry that factorizeLU leaves unwritten
    // stands out.
    perm.assign(m.order(), 99);
    testing::internal::CaptureStdout();
    result = m.factorizeLU(perm.data());
    return testing::internal::GetCapturedStdout();
}

// The return value is the resulting order. A refused size gives 0 and also empties the matrix, so
// the earlier contents are lost.
TEST(MatrixNN, ResizeMakesAnIdentityOrStaysEmpty) {
    MatrixNN m;
    EXPECT_EQ(m.order(), 0u);
    EXPECT_EQ(m.resize(3), 3u);
    EXPECT_EQ(entries(m), (Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));

    m.row(1)[2] = 7.0;
    EXPECT_EQ(m.resize(2), 2u);  // old entries are dropped, not carried over
    EXPECT_EQ(entries(m), (Rows{{1, 0}, {0, 1}}));

    for (std::uint32_t refused : {0u, MatrixNN::kMaxOrder + 1, 0xFFFFFFFFu}) {
        EXPECT_EQ(m.resize(refused), 0u) << refused;
        EXPECT_EQ(m.order(), 0u) << refused;
    }
}

// Each entry is followed by a space, the last one too. Numbers use the stream's default six
// significant digits, so 1234567 prints as 1.23457e+06.
TEST(MatrixNN, PrintsAHeaderAndOneLinePerRow) {
    MatrixNN m;
    EXPECT_EQ(printed(m), "MatrixNN 0x0\n");
    m.resize(2);
    EXPECT_EQ(printed(m), "MatrixNN 2x2\nROW_0= 1 0 \nROW_1= 0 1 \n");
    fill(m, {{0.5, 1e-7}, {-2, 1234567}});
    EXPECT_EQ(printed(m), "MatrixNN 2x2\nROW_0= 0.5 1e-07 \nROW_1= -2 1.23457e+06 \n");
}

// The order is kept, and an empty matrix stays empty.
TEST(MatrixNN, SetIdentityRewritesEveryEntry) {
    MatrixNN m;
    fill(m, {{4, 5}, {6, 7}});
    m.setIdentity();
    EXPECT_EQ(entries(m), (Rows{{1, 0}, {0, 1}}));
    MatrixNN empty;
    empty.setIdentity();
    EXPECT_EQ(empty.order(), 0u);
}

TEST(MatrixNNFactorize, IdentityFactorisesUnchanged) {
    MatrixNN m;
    m.resize(3);
    std::vector<std::uint32_t> perm;
    bool ok = false;
    EXPECT_EQ(factorize(m, perm, ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(perm, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(entries(m), (Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

// Candidates are compared by signed value, not magnitude. In the four-row case 3, 5 and 2 all
// exceed 1, and the last, row 3, becomes the pivot row. The multipliers are 3/2, 5/2 and 1/2,
// stored below the diagonal. Row 1 then gets 0 - 1.5 * 1 = -1.5 in its last column, while the last
// diagonal stays 0 instead of becoming -0.5.
TEST(MatrixNNFactorize, PivotsFollowTheSignedExceedsRule) {
    struct Case {
        const char* what;
        Rows input;
        std::vector<std::uint32_t> perm;
        Rows reduced;
    };
    const Case cases[] = {
        {"a zero diagonal above a 1: rows exchanged", {{0, 1}, {1, 0}}, {1, 0}, {{1, 0}, {0, 1}}},
        {"-5 does not exceed -1: no exchange, multiplier 5, diagonal kept",
         {{-1, 0}, {-5, 1}},
         {0, 1},
         {{-1, 0}, {5, 1}}},
        {"two equal rows: diagonals are never reduced",
         {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}},
         {0, 1, 2},
         {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}},
        {"the last row that exceeds the diagonal wins, not the largest; the last diagonal is "
         "never tested",
         {{1, 0, 0, 0}, {3, 1, 0, 0}, {5, 0, 1, 0}, {2, 0, 0, 1}},
         {3, 1, 2, 0},
         {{2, 0, 0, 1}, {1.5, 1, 0, -1.5}, {2.5, 0, 1, -2.5}, {0.5, 0, 0, 0}}},
        {"a NaN diagonal is not zero", {{NAN, 1}, {1, 1}}, {0, 1}, {{NAN, 1}, {NAN, 1}}},
    };
    for (const Case& c : cases) {
        MatrixNN m;
        fill(m, c.input);
        std::vector<std::uint32_t> perm;
        bool ok = false;
        EXPECT_EQ(factorize(m, perm, ok), "") << c.what;
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(perm, c.perm) << c.what;
        const Rows reduced = entries(m);
        for (std::size_t i = 0; i < reduced.size(); ++i)
            for (std::size_t j = 0; j < reduced.size(); ++j) {
                // NaN never compares equal to itself, so expected NaN entries need their own test.
                if (std::isnan(c.reduced[i][j]))
                    EXPECT_TRUE(std::isnan(reduced[i][j])) << c.what;
                else
                    EXPECT_EQ(reduced[i][j], c.reduced[i][j]) << c.what << " at " << i << j;
            }
    }
}

// A zero pivot prints the matrix as it stands at that moment and returns false.
TEST(MatrixNNFactorize, AZeroPivotDumpsThePartlyReducedMatrixAndFails) {
    MatrixNN m;
    fill(m, {{0, 1}, {-1, 0}});  // -1 does not exceed 0, so the 0 stays the pivot
    std::vector<std::uint32_t> perm;
    bool ok = true;
    EXPECT_EQ(factorize(m, perm, ok),
              "Cannot MatrixNN::factorizeLU(), A has become=MatrixNN 2x2\n"
              "ROW_0= 0 1 \nROW_1= -1 0 \n\n");
    EXPECT_FALSE(ok);

    // The second pivot is the untouched input diagonal 0; row 1 is already partly reduced.
    fill(m, {{1, 2, 3}, {1, 0, 5}, {0, 0, 1}});
    // Step one uses multiplier 1: row 1's last entry becomes 5 - 1 * 3 = 2, but its diagonal stays
    // 0. Row 2 offers 0 in that column, which does not exceed 0, so the second pivot is zero.
    EXPECT_EQ(factorize(m, perm, ok),
              "Cannot MatrixNN::factorizeLU(), A has become=MatrixNN 3x3\n"
              "ROW_0= 1 2 3 \nROW_1= 1 0 2 \nROW_2= 0 0 1 \n\n");
    EXPECT_FALSE(ok);
    // The input is not restored on failure, so the caller is left with the partly reduced entries.
    EXPECT_EQ(entries(m), (Rows{{1, 2, 3}, {1, 0, 2}, {0, 0, 1}}));
}

// Both cases return false without the dump that a zero pivot prints, and a null permutation leaves
// the matrix untouched.
TEST(MatrixNNFactorize, AnEmptyMatrixOrMissingPermutationFailsSilently) {
    MatrixNN empty;
    std::vector<std::uint32_t> perm;
    bool ok = true;
    EXPECT_EQ(factorize(empty, perm, ok), "");
    EXPECT_FALSE(ok);

    MatrixNN m;
    m.resize(2);
    EXPECT_FALSE(m.factorizeLU(nullptr));
    EXPECT_EQ(entries(m), (Rows{{1, 0}, {0, 1}}));
}

}  // namespace
}  // namespace kt::posedeform
