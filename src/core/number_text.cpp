#include "core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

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

RoundedDecimal RoundTo15Digits(double value)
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
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0')
        --decimal.count;
    return decimal;
}

bool IsSmallWholeNumber(double value)
{
    return std::fabs(value) < WholeNumberLimit && value == std::trunc(value);
}

// Sign, up to 15 digits, separator, "E+308": always below 32 characters.
using NumberBuffer = std::array<char, 32>;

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

// Returns the end of the text written into buffer.
char* WriteGeneralNumber(NumberBuffer& buffer, double value, char separator)
{
    char* out = buffer.data();
    if (std::isnan(value))
        return WriteText(out, "NaN");
    if (std::isinf(value))
        return WriteText(out, value < 0 ? "-Infinity" : "Infinity");
    if (IsSmallWholeNumber(value)) {
        // -0 compares equal to 0 and becomes the integer 0: no minus sign.
        return std::to_chars(out, buffer.data() + buffer.size(), static_cast<long long>(value)).ptr;
    }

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
        return std::to_chars(out, buffer.data() + buffer.size(), magnitude).ptr;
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
    NumberBuffer buffer;
    const char* end = WriteGeneralNumber(buffer, value, '.');
    return WithSeparator(QString::fromLatin1(buffer.data(), end - buffer.data()), decimalSeparator);
}

void AppendGeneralNumberText(std::string& out, double value, char decimalSeparator)
{
    NumberBuffer buffer;
    const char* end = WriteGeneralNumber(buffer, value, decimalSeparator);
    out.append(buffer.data(), static_cast<size_t>(end - buffer.data()));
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
