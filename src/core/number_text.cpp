#include "core/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace skarvel {

namespace {

constexpr int SignificantDigits = 15;
// Every whole number below this has at most 15 digits, so it is written as it stands.
constexpr double WholeNumberLimit = 1e15;

// |value| rounded to 15 significant digits: digits[0].digits[1..count-1] times 10^exponent,
// trailing zeros dropped.
struct RoundedDecimal {
    std::array<char, SignificantDigits> digits{};
    int count = 0;
    int exponent = 0;
};

// Every power of ten that a double holds exactly.
constexpr std::array<double, 23> ExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr int LargestExactPower = static_cast<int>(ExactPowersOfTen.size()) - 1;
constexpr double SmallestScaled = 1e14;
constexpr double LargestScaled = 1e15;

// magnitude * 10^shift in one correctly rounded operation, or false when 10^|shift| is not exact.
bool ScaledByPowerOfTen(double magnitude, int shift, double& scaled)
{
    if (shift > LargestExactPower || shift < -LargestExactPower)
        return false;
    scaled = shift >= 0 ? magnitude * ExactPowersOfTen[static_cast<size_t>(shift)]
                        : magnitude / ExactPowersOfTen[static_cast<size_t>(-shift)];
    return true;
}

// The decimal exponent of a positive normal double or one below it: floor(binary exponent *
// log10(2)), with log10(2) taken as 78913 / 2^18, which gives the same floor for every exponent
// a double has.
int DecimalExponentEstimate(double magnitude)
{
    const int binaryExponent = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
    return (binaryExponent * 78913) >> 18;
}

// "00" to "99": two digits per division.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the last count digits of a number below 10^count that ends at end, two at a time.
void WriteDigitPairs(char* end, std::uint32_t digits, int count)
{
    for (; count >= 2; count -= 2, digits /= 100) {
        end -= 2;
        std::memcpy(end, &DigitPairs[2 * (digits % 100)], 2);
    }
    if (count == 1)
        end[-1] = static_cast<char>('0' + digits);
}

// The 15 digits of a whole number in [1e14, 1e15), in two halves that 32-bit arithmetic serves.
void WriteDigits(RoundedDecimal& decimal, std::uint64_t digits)
{
    constexpr std::uint64_t LowHalf = 100000000;  // 8 digits
    char* end = decimal.digits.data() + SignificantDigits;
    WriteDigitPairs(end, static_cast<std::uint32_t>(digits % LowHalf), 8);
    WriteDigitPairs(end - 8, static_cast<std::uint32_t>(digits / LowHalf), SignificantDigits - 8);
    decimal.count = SignificantDigits;
}

// The usual case without the exact conversion: scaled by an exact power of ten to
// m = |value| * 10^(14 - exponent) in [1e14, 1e15], m is the exact product rounded once, so it
// lies within half an ulp of it (1/16 at most). m's fraction is a multiple of that ulp, so
// unless it is exactly one half, m rounds to the same whole number as the exact product.
// False for such ties, for subnormal numbers and where no exact power of ten scales the value.
bool RoundTo15DigitsByScaling(double magnitude, RoundedDecimal& decimal)
{
    if (!std::isnormal(magnitude))
        return false;
    int exponent = DecimalExponentEstimate(magnitude);
    double scaled = 0;
    if (!ScaledByPowerOfTen(magnitude, SignificantDigits - 1 - exponent, scaled))
        return false;
    // The estimate is the exponent or one below it; the product is above 1e15 only in the latter case.
    if (scaled > LargestScaled) {
        ++exponent;
        if (!ScaledByPowerOfTen(magnitude, SignificantDigits - 1 - exponent, scaled))
            return false;
    }
    // Truncation is the floor here, and cheaper than calling it.
    auto digits = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(digits);
    if (fraction == 0.5)
        return false;
    if (fraction > 0.5)
        ++digits;
    if (digits == static_cast<std::uint64_t>(LargestScaled)) {
        digits = static_cast<std::uint64_t>(SmallestScaled);
        ++exponent;
    }
    WriteDigits(decimal, digits);
    decimal.exponent = exponent;
    return true;
}

// The exact conversion for whatever the scaling leaves.
RoundedDecimal RoundTo15DigitsExactly(double value)
{
    // "d.dddddddddddddde+ddd" at most.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                      std::chars_format::scientific, SignificantDigits - 1);
    RoundedDecimal decimal;
    const char* p = text.data();
    decimal.digits[decimal.count++] = *p++;
    if (*p == '.')
        ++p;
    while (*p != 'e')
        decimal.digits[decimal.count++] = *p++;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, decimal.exponent);
    return decimal;
}

RoundedDecimal RoundTo15Digits(double value)
{
    RoundedDecimal decimal;
    if (!RoundTo15DigitsByScaling(std::fabs(value), decimal))
        decimal = RoundTo15DigitsExactly(value);
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0')
        --decimal.count;
    return decimal;
}

bool IsSmallWholeNumber(double value)
{
    // The integer round trip is exact below the limit and avoids a call to trunc.
    return std::fabs(value) < WholeNumberLimit && value == static_cast<double>(static_cast<long long>(value));
}

char* WriteText(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

char* WriteZeros(char* out, int count)
{
    for (int i = 0; i < count; ++i)
        *out++ = '0';
    return out;
}

// Any value that is not a whole number below 1e15; returns the end of the text. Out of line,
// so the whole numbers' path in front of it stays small enough to inline.
[[gnu::noinline]] char* WriteOtherNumber(char* out, double value, char separator)
{
    if (std::isnan(value))
        return WriteText(out, "NaN");
    if (std::isinf(value))
        return WriteText(out, value < 0 ? "-Infinity" : "Infinity");

    const RoundedDecimal d = RoundTo15Digits(value);
    if (value < 0)
        *out++ = '-';
    if (d.exponent < -4 || d.exponent >= SignificantDigits) {
        *out++ = d.digits[0];
        if (d.count > 1) {
            *out++ = separator;
            for (int i = 1; i < d.count; ++i)
                *out++ = d.digits[i];
        }
        *out++ = 'E';
        *out++ = d.exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(d.exponent);
        if (magnitude < 10)
            *out++ = '0';
        return std::to_chars(out, out + 3, magnitude).ptr;
    }
    if (d.exponent < 0) {
        *out++ = '0';
        *out++ = separator;
        out = WriteZeros(out, -d.exponent - 1);
        for (int i = 0; i < d.count; ++i)
            *out++ = d.digits[i];
        return out;
    }
    const int integerDigits = d.exponent + 1;
    for (int i = 0; i < integerDigits; ++i)
        *out++ = i < d.count ? d.digits[i] : '0';
    if (d.count > integerDigits) {
        *out++ = separator;
        for (int i = integerDigits; i < d.count; ++i)
            *out++ = d.digits[i];
    }
    return out;
}

// Returns the end of the text. Whole numbers, most values by far, are tested first and written
// here, so the common case costs neither the other tests nor a call.
char* WriteGeneralNumber(char* out, double value, char separator)
{
    if (IsSmallWholeNumber(value)) {
        // -0 compares equal to 0 and becomes the integer 0: no minus sign.
        return std::to_chars(out, out + MaxGeneralNumberLength, static_cast<long long>(value)).ptr;
    }
    return WriteOtherNumber(out, value, separator);
}

QString WithSeparator(QString text, QChar decimalSeparator)
{
    if (decimalSeparator != u'.')
        text.replace(u'.', decimalSeparator);
    return text;
}

// The digits of |value| * 100 rounded half away from zero, taken from the value rounded to
// 15 significant digits, as the decimal number a reader sees rather than the binary one.
std::string Hundredths(double value)
{
    const RoundedDecimal d = RoundTo15Digits(value);
    const int kept = d.exponent + 3;  // digits down to the hundredths
    if (kept < 0)
        return {};
    std::string digits;
    for (int i = 0; i < kept; ++i)
        digits += i < d.count ? d.digits[i] : '0';
    if (kept < d.count && d.digits[kept] >= '5') {
        int i = kept - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
    }
    return digits;
}

}  // namespace

QString GeneralNumberText(double value, QChar decimalSeparator)
{
    std::array<char, MaxGeneralNumberLength> buffer;
    const char* end = WriteGeneralNumber(buffer.data(), value, '.');
    return WithSeparator(QString::fromLatin1(buffer.data(), end - buffer.data()), decimalSeparator);
}

char* WriteGeneralNumberText(char* out, double value, char decimalSeparator)
{
    return WriteGeneralNumber(out, value, decimalSeparator);
}

char* WriteShortestNumberText(char* out, double value)
{
    char* const end = out + MaxGeneralNumberLength;
    if (IsSmallWholeNumber(value) && value != 0) {
        // Plain digits where they are no longer than the exponent form ("1e+05" for 100000):
        // that form has the significant digits, a point after the first of several, and "e+dd".
        const auto whole = static_cast<long long>(value);
        char* const digitsStart = out + (whole < 0 ? 1 : 0);
        char* const digitsEnd = std::to_chars(out, end, whole).ptr;
        const char* significantEnd = digitsEnd;
        while (significantEnd[-1] == '0')
            --significantEnd;
        const auto significant = significantEnd - digitsStart;
        if (digitsEnd - digitsStart <= significant + (significant > 1 ? 1 : 0) + 4)
            return digitsEnd;
    }
    return std::to_chars(out, end, value).ptr;
}

QChar DecimalSeparator(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QString TwoDecimalsText(double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return GeneralNumberText(value, decimalSeparator);
    if (IsSmallWholeNumber(value))
        return GeneralNumberText(value, decimalSeparator) + decimalSeparator;

    std::string digits = Hundredths(value);
    if (digits.find_first_not_of('0') == std::string::npos)
        return QStringLiteral("0") + decimalSeparator;
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    std::string fraction = digits.substr(digits.size() - 2);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += QLatin1StringView(digits.data(), static_cast<qsizetype>(digits.size() - 2));
    text += decimalSeparator;
    text += QLatin1StringView(fraction.data(), static_cast<qsizetype>(fraction.size()));
    return text;
}

}  // namespace skarvel
