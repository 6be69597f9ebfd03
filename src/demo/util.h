#pragma once
// Pieces the demo generator shares: a seeded random source that gives the
// same numbers on every platform, chunked transactions, code padding.
#include "schema/rows.h"
#include "engine/server.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::demo {

using schema::RowWriter;

// splitmix64: small, fast and the same everywhere (std distributions are not).
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Whole number in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    // Number in [lo, hi] rounded to `decimals`.
    double amount(double lo, double hi, int decimals) {
        const double unit = double(next() >> 11) / double(1ULL << 53);
        const double p = std::pow(10.0, decimals);
        return std::round((lo + (hi - lo) * unit) * p) / p;
    }
    // An amount in [lo, hi] with `decimals`, exact.
    Decimal money(double lo, double hi, int decimals) { return Decimal::fromDouble(amount(lo, hi, decimals), decimals); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[size_t(between(0, int(v.size()) - 1))]; }

private:
    uint64_t s_;
};

// Writes rows in transactions of `perCommit` rows (one per chunk of a table).
class Chunked {
public:
    Chunked(Session& s, int perCommit = 5000) : s_(s), per_(perCommit) { s_.beginTransaction(); }
    ~Chunked() {
        if (s_.inTransaction()) s_.rollback();
    }
    void row() {
        if (++n_ % per_ == 0) {
            s_.commit();
            s_.beginTransaction();
        }
    }
    void finish() { s_.commit(); }

private:
    Session& s_;
    int per_;
    long n_ = 0;
};

inline std::string pad(long long n, int width) {
    std::string s = std::to_string(n);
    return s.size() >= size_t(width) ? s : std::string(size_t(width) - s.size(), '0') + s;
}

inline Value date(int y, int m, int d) { return Value(DateTime{y, m, d, 0, 0, 0, 0}); }

// Day number 0 = 1 January 2026 (a Thursday) to its date, at an hour.
inline DateTime dayOf2026(int day, int hour = 0) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (month < 11 && day >= days[month]) day -= days[month++];
    return DateTime{2026, month + 1, day + 1, hour, 0, 0, 0};
}

// Amounts are exact decimals: a figure of the tables is read at its
// decimals, and sums, products and quotients are Decimal's.
inline Decimal money(double v, int scale) { return Decimal::fromDouble(v, scale); }
// a / b rounded half away from zero at `scale` (divide cuts: one digit more first).
inline Decimal quotient(const Decimal& a, const Decimal& b, int scale) {
    return Decimal::divide(a, b, scale + 1).rescaled(scale);
}
// A price with IGV over the same price without it.
inline constexpr Decimal kWithIgv = Decimal::fromRaw(118, 2);

}  // namespace engine::demo
