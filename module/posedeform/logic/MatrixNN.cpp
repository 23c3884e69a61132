#include <posedeform/logic/MatrixNN.h>

#include <iostream>
#include <new>
#include <utility>

namespace kt::posedeform {

MatrixNN::~MatrixNN() {
    release();
}

void MatrixNN::release() {
    delete[] data_;
    data_ = nullptr;
    n_ = 0;
}

std::uint32_t MatrixNN::resize(std::uint32_t n) {
    release();
    if (n == 0 || n > kMaxOrder) return 0;
    // n <= 65535, so n * n fits 32 bits and 8 * n * n fits size_t on every 64-bit target; the
    // guard keeps the byte count honest on narrower ones.
    const std::size_t count = std::size_t{n} * n;
    if (count > static_cast<std::size_t>(-1) / sizeof(double)) return 0;
    data_ = new (std::nothrow) double[count];
    if (!data_) return 0;
    n_ = n;
    setIdentity();
    return n_;
}

void MatrixNN::setIdentity() {
    for (std::uint32_t r = 0; r < n_; ++r) {
        double* entries = row(r);
        for (std::uint32_t j = 0; j < n_; ++j) entries[j] = r == j ? 1.0 : 0.0;
    }
}

void MatrixNN::exchangeRows(std::uint32_t a, std::uint32_t b) {
    double* first = row(a);
    double* second = row(b);
    for (std::uint32_t j = 0; j < n_; ++j) std::swap(first[j], second[j]);
}

void MatrixNN::eliminateBelow(std::uint32_t i) {
    const double* pivotRow = row(i);
    for (std::uint32_t r = i + 1; r < n_; ++r) {
        double* entries = row(r);
        const double m = entries[i] / pivotRow[i];
        entries[i] = m;
        // Starts right of the row's own diagonal: the reduction never changes (r, i+1 ... r).
        for (std::uint32_t j = r + 1; j < n_; ++j) entries[j] -= m * pivotRow[j];
    }
}

bool MatrixNN::factorizeLU(std::uint32_t* perm) {
    if (n_ == 0 || !data_ || !perm) return false;
    for (std::uint32_t k = 0; k < n_; ++k) perm[k] = k;
    for (std::uint32_t i = 0; i + 1 < n_; ++i) {
        // Compared with the diagonal entry, not a running maximum: the last row that exceeds it.
        std::uint32_t p = i;
        for (std::uint32_t k = i + 1; k < n_; ++k)
            if (row(k)[i] > row(i)[i]) p = k;
        std::swap(perm[i], perm[p]);
        if (p != i) exchangeRows(i, p);
        if (row(i)[i] == 0.0) {
            std::cout << "Cannot MatrixNN::factorizeLU(), A has become=" << *this << '\n'
                      << std::flush;
            return false;
        }
        eliminateBelow(i);
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const MatrixNN& matrix) {
    const std::uint32_t n = matrix.order();
    out << "MatrixNN " << n << 'x' << n << '\n' << std::flush;
    for (std::uint32_t i = 0; i < n; ++i) {
        out << "ROW_" << i << "= ";
        const double* entries = matrix.row(i);
        for (std::uint32_t j = 0; j < n; ++j) out << entries[j] << ' ';
        out << '\n' << std::flush;
    }
    return out;
}

}  // namespace kt::posedeform
