#include "primitives/pow_exp.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "strings/kernel_global.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Limits of the exponential: above kExpRaise the result is beyond the double
// range, below kExpZero it is taken as 0.0, below kExpOne as 1.0.
constexpr double kExpRaise = 709.78271289339;
constexpr double kExpZero = -708.3964185;
constexpr double kExpOne = 2.710505e-20;
// The same overflow limit as the power's large-exponent road tests it.
constexpr double kPowExpRaise = 709.782712893384;
constexpr double kIntLimit = 2147483647.0;

// Raises a continuable software exception through the kernel, when it can.
void raise(uint32_t code) {
    const zrKernelTable* table = hx3::kernel();
    if (!table) return;
    constexpr size_t kNeed = offsetof(zrKernelTable, raiseException) + sizeof(table->raiseException);
    if (table->size < kNeed || !table->raiseException) return;
    table->raiseException(table, code, ZR_EXCEPTION_CONTINUABLE, 0, nullptr);
}

// The two 32-bit halves of a double.
int32_t high(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return static_cast<int32_t>(bits >> 32);
}
uint32_t low(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return static_cast<uint32_t>(bits);
}
double withHigh(double d, int32_t hi) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits = (static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | (bits & 0xFFFFFFFFu);
    std::memcpy(&d, &bits, sizeof bits);
    return d;
}
double lowCleared(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits &= 0xFFFFFFFF00000000u;
    std::memcpy(&d, &bits, sizeof bits);
    return d;
}
double missingDot() {
    double d;
    std::memcpy(&d, &ZR_DBL_MISSING_DOT_BITS, sizeof d);
    return d;
}

// x to the power n by repeated squaring; overflow gives infinity.
double integerPower(double x, int32_t n) {
    double result = 1.0;
    uint32_t bits = static_cast<uint32_t>(n);
    if (n < 0) {
        x = 1.0 / x;
        bits = 0u - bits;
    }
    while (bits != 0) {
        if (bits & 1u) result *= x;
        x *= x;
        bits >>= 1;
    }
    return result;
}

// x to the power y for a finite x > 0 other than 1 and a finite y that is not
// an integer, |y| < 2^31: log2(x) in extra precision times y split in two,
// then 2 to that power. An overflow gives the missing value ".", an
// underflow 0.0.
double extendedPower(double x, double y) {
    static constexpr double bp[] = {1.0, 1.5};
    static constexpr double dp_h[] = {0.0, 5.84962487220764160156e-01};
    static constexpr double dp_l[] = {0.0, 1.35003920212974897128e-08};
    constexpr double two53 = 9007199254740992.0;
    // Coefficients of (3/2)*(log(x) - 2s - 2/3*s^3) in s^2.
    constexpr double L1 = 5.99999999999994648725e-01;
    constexpr double L2 = 4.28571428578550184252e-01;
    constexpr double L3 = 3.33333329818377432918e-01;
    constexpr double L4 = 2.72728123808534006489e-01;
    constexpr double L5 = 2.30660745775561754067e-01;
    constexpr double L6 = 2.06975017800338417784e-01;
    // Coefficients of the exponential's remainder.
    constexpr double P1 = 1.66666666666666019037e-01;
    constexpr double P2 = -2.77777777770155933842e-03;
    constexpr double P3 = 6.61375632143793436117e-05;
    constexpr double P4 = -1.65339022054652515390e-06;
    constexpr double P5 = 4.13813679705723846039e-08;
    constexpr double lg2 = 6.93147180559945286227e-01;
    constexpr double lg2_h = 6.93147182464599609375e-01;
    constexpr double lg2_l = -1.90465429995776804525e-09;
    constexpr double ovt = 8.0085662595372944372e-17;  // -(1024 - log2(overflow + 0.5 ulp))
    constexpr double cp = 9.61796693925975554329e-01;   // 2 / (3 ln 2)
    constexpr double cp_h = 9.61796700954437255859e-01;
    constexpr double cp_l = -7.02846165095275826516e-09;

    double ax = x;
    int32_t ix = high(x);

    // log2(ax) = n + t1 + t2, t1 with its low word cleared.
    int32_t n = 0;
    if (ix < 0x00100000) {  // subnormal
        ax *= two53;
        n -= 53;
        ix = high(ax);
    }
    n += (ix >> 20) - 0x3ff;
    const int32_t j = ix & 0x000fffff;
    int k;
    ix = j | 0x3ff00000;  // mantissa in [1, 2)
    if (j <= 0x3988E) {
        k = 0;  // below sqrt(3/2)
    } else if (j < 0xBB67A) {
        k = 1;  // below sqrt(3)
    } else {
        k = 0;
        n += 1;
        ix -= 0x00100000;
    }
    ax = withHigh(ax, ix);

    // ss = s_h + s_l = (ax - 1) / (ax + 1) or (ax - 1.5) / (ax + 1.5).
    double u = ax - bp[k];
    double v = 1.0 / (ax + bp[k]);
    const double ss = u * v;
    const double s_h = lowCleared(ss);
    double t_h = withHigh(0.0, ((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18));
    double t_l = ax - (t_h - bp[k]);
    const double s_l = v * ((u - s_h * t_h) - s_h * t_l);

    double s2 = ss * ss;
    double r = s2 * s2 * (L1 + s2 * (L2 + s2 * (L3 + s2 * (L4 + s2 * (L5 + s2 * L6)))));
    r += s_l * (s_h + ss);
    s2 = s_h * s_h;
    t_h = lowCleared(3.0 + s2 + r);
    t_l = r - ((t_h - 3.0) - s2);
    u = s_h * t_h;
    v = s_l * t_h + t_l * ss;
    const double p_h0 = lowCleared(u + v);
    const double p_l0 = v - (p_h0 - u);
    const double z_h = cp_h * p_h0;
    const double z_l = cp_l * p_h0 + p_l0 * cp + dp_l[k];
    const double tn = static_cast<double>(n);
    const double t1 = lowCleared(((z_h + z_l) + dp_h[k]) + tn);
    const double t2 = z_l - (((t1 - tn) - dp_h[k]) - z_h);

    // (y1 + y2) * (t1 + t2) = p_h + p_l.
    const double y1 = lowCleared(y);
    double p_l = (y - y1) * t1 + y * t2;
    double p_h = y1 * t1;
    double z = p_l + p_h;
    int32_t jz = high(z);
    const uint32_t iz = low(z);
    if (jz >= 0x40900000) {  // z >= 1024
        if (((jz - 0x40900000) | static_cast<int32_t>(iz)) != 0) return missingDot();
        if (p_l + ovt > z - p_h) return missingDot();
    } else if ((jz & 0x7fffffff) >= 0x4090cc00) {  // z <= -1075
        if (((jz - static_cast<int32_t>(0xc090cc00u)) | static_cast<int32_t>(iz)) != 0) return 0.0;
        if (p_l <= z - p_h) return 0.0;
    }

    // 2 to the power p_h + p_l: split off the nearest integer m.
    const int32_t i = jz & 0x7fffffff;
    int32_t e = (i >> 20) - 0x3ff;
    int32_t m = 0;
    if (i > 0x3fe00000) {  // |z| > 0.5
        m = jz + (0x00100000 >> (e + 1));
        e = ((m & 0x7fffffff) >> 20) - 0x3ff;
        const double t = withHigh(0.0, m & ~(0x000fffff >> e));
        m = ((m & 0x000fffff) | 0x00100000) >> (20 - e);
        if (jz < 0) m = -m;
        p_h -= t;
    }
    const double t = lowCleared(p_l + p_h);
    u = t * lg2_h;
    v = (p_l - (t - p_h)) * lg2 + t * lg2_l;
    z = u + v;
    const double w = v - (z - u);
    const double tt = z * z;
    const double c = z - tt * (P1 + tt * (P2 + tt * (P3 + tt * (P4 + tt * P5))));
    r = (z * c) / (c - 2.0) - (w + z * w);
    z = 1.0 - (r - z);
    jz = high(z) + static_cast<int32_t>(static_cast<uint32_t>(m) << 20);
    if ((jz >> 20) <= 0) return std::ldexp(z, m);  // subnormal result
    return withHigh(z, jz);
}

}  // namespace

extern "C" {

double zrDblExp(double x) {
    if (std::isnan(x)) return x;
    if (x > kExpRaise) {
        raise(ZR_EXC_FLOAT_OVERFLOW);
        // Resumed: the scaling below lies beyond the double range.
        if (x > 2.0 * kExpRaise) return kInfinity;
    }
    if (x < kExpZero) return 0.0;
    if (std::fabs(x) < kExpOne) return 1.0;

    constexpr double kInvLn2 = 1.4426950408889634;
    constexpr double kLn2 = 0.6931471805599453;
    int32_t k = static_cast<int32_t>(std::fabs(x) * kInvLn2 + 0.5);
    if (x < 0) k = -k;
    const double r = x - k * kLn2;
    const double z = r * r;
    const double p = r * (0.25 + z * (0.006943600015117929 + z * 1.6520330026827912e-05));
    const double q = 0.5 + z * (0.05555386669690012 + z * 0.0004958628849054413);
    return std::ldexp(0.5 + p / (q - p), k + 1);
}

double zrDblPow(double x, double y) {
    if (x == 0.0) return y == 0.0 ? 1.0 : 0.0;

    if (y < -kIntLimit || y > kIntLimit) {
        if (x < 0) {
            raise(ZR_EXC_NEGATIVE_BASE);
            return kLargest;
        }
        if (x == 1.0) return 1.0;  // also for an infinite y, where y * log(x) is NaN
        const double t = y * std::log(x);
        if (t > kPowExpRaise) {
            raise(ZR_EXC_FLOAT_OVERFLOW);
            return kLargest;
        }
        if (t < kExpZero) return 0.0;
        return zrDblExp(t);
    }
    if (std::isnan(y)) return x + y;

    const int32_t n = static_cast<int32_t>(y);
    if (y == static_cast<double>(n)) return integerPower(x, n);

    if (x < 0) {
        raise(ZR_EXC_NEGATIVE_BASE);
        return kLargest;
    }
    if (std::isnan(x)) return x + y;
    if (y == 0.5) return std::sqrt(x);
    if (x == 1.0) return 1.0;
    if (x == kInfinity) return y > 0 ? kInfinity : 0.0;
    return extendedPower(x, y);
}

}  // extern "C"
