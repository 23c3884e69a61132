// A small dense square matrix of doubles with an in-place elimination with row exchanges. The
// pose deformer builds one per evaluation in its RBF mode and uses the elimination as its test
// that the kernel matrix can be reduced. Host-free; its only output besides its values is the
// diagnostic dump on standard output when a pivot is zero.
#pragma once

#include <cstdint>
#include <ostream>

namespace kt::posedeform {

class MatrixNN {
  public:
    /// Largest order: entry indices r * n + j are 32-bit.
    static constexpr std::uint32_t kMaxOrder = 65535;

    /// An empty matrix: no storage, order 0.
    MatrixNN() = default;
    /// Releases the storage.
    virtual ~MatrixNN();
    MatrixNN(const MatrixNN&) = delete;
    MatrixNN& operator=(const MatrixNN&) = delete;

    /// Drops the old entries, then makes an n x n identity and returns n. Returns 0 with the
    /// matrix empty when n is 0, above kMaxOrder, or the storage cannot be allocated.
    std::uint32_t resize(std::uint32_t n);
    /// Writes the identity into every entry; nothing on an empty matrix.
    void setIdentity();
    /// The address of entry (i, 0); row(i)[j] is entry (i, j). The caller keeps i below order().
    double* row(std::uint32_t i) { return data_ + i * n_; }
    const double* row(std::uint32_t i) const { return data_ + i * n_; }
    /// The order n; 0 when empty.
    std::uint32_t order() const { return n_; }

    /// Reduces the matrix in place and writes the row permutation into perm[0 ... n-1]. The pivot
    /// of column i is the last row below the diagonal whose entry exceeds the diagonal entry
    /// (signed), else row i; rows update only right of their own diagonal. False on an empty
    /// matrix or a null perm (nothing touched), or on a pivot of exactly 0.0, after dumping the
    /// partly reduced matrix to standard output and leaving it so.
    bool factorizeLU(std::uint32_t* perm);

  private:
    void release();
    void exchangeRows(std::uint32_t a, std::uint32_t b);
    void eliminateBelow(std::uint32_t pivot);

    double* data_ = nullptr;
    std::uint32_t n_ = 0;
};

/// Writes "MatrixNN nxn" and, when not empty, one "ROW_i= " line per row with each entry followed
/// by a space, flushing after every line; entries use the stream's float format.
std::ostream& operator<<(std::ostream& out, const MatrixNN& matrix);

}  // namespace kt::posedeform
