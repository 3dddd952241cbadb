#include "core/beacon_decoder.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace skarvel {

namespace {

enum class BeaconConversion { AsRead, TimesTen, Thermistor };

struct BeaconField {
    int channel;
    int field;  // index into the comma list of the beacon text
    BeaconConversion conversion;
};

using enum BeaconConversion;

// Field numbers rise with the channels, so one forward pass over the text serves them all.
// clang-format off
constexpr std::array<BeaconField, 29> BeaconFields{{
    {0, 2, AsRead},       {1, 3, AsRead},       {2, 5, AsRead},       {3, 7, TimesTen},
    {4, 9, AsRead},       {5, 11, Thermistor},  {6, 12, Thermistor},  {7, 14, AsRead},
    {8, 15, AsRead},      {9, 16, AsRead},      {10, 17, AsRead},     {11, 18, AsRead},
    {12, 19, AsRead},     {13, 21, AsRead},     {14, 22, AsRead},     {15, 24, AsRead},
    {16, 25, AsRead},     {17, 27, AsRead},     {18, 28, AsRead},     {19, 30, AsRead},
    {20, 31, AsRead},     {21, 33, AsRead},     {22, 34, AsRead},     {23, 36, AsRead},
    {24, 37, AsRead},     {25, 39, AsRead},     {26, 40, AsRead},     {27, 42, AsRead},
    {28, 43, AsRead},
}};
// clang-format on

// The beacon text starts behind the first byte of the information field.
constexpr qsizetype BeaconTextFirst = 17;

// The original program kept no more of a frame than this: a longer beacon gives no values.
constexpr qsizetype LongestBeaconDecoded = 255;

// Walks the comma-separated fields of a text in ascending order.
class FieldCursor {
public:
    explicit FieldCursor(QByteArrayView text) : text_(text) { end_ = FieldEnd(0); }

    // The field with the given number (not below the current one), or false when the list ends first.
    bool MoveTo(int field, QByteArrayView& out)
    {
        while (index_ < field) {
            if (end_ == text_.size())
                return false;
            start_ = end_ + 1;
            end_ = FieldEnd(start_);
            ++index_;
        }
        out = text_.sliced(start_, end_ - start_);
        return true;
    }

private:
    // Fields are a few characters long: a plain loop beats a library search call per field.
    qsizetype FieldEnd(qsizetype from) const
    {
        return std::find(text_.begin() + from, text_.end(), ',') - text_.begin();
    }

    QByteArrayView text_;
    int index_ = 0;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// A text read character by character with its blanks left out.
class BlankFreeReader {
public:
    explicit BlankFreeReader(QByteArrayView text) : text_(text) { SkipBlanks(); }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void Next()
    {
        ++pos_;
        SkipBlanks();
    }
    bool Take(char upper)
    {
        const char c = Peek();
        if (c != upper && c != upper + ('a' - 'A'))
            return false;
        Next();
        return true;
    }

private:
    void SkipBlanks()
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }

    QByteArrayView text_;
    qsizetype pos_ = 0;
};

// Up to 15 digits always fit a double exactly.
constexpr int MaxPlainDigits = 15;

// Most fields are an optional sign and a few digits: such a field is read here without the
// general parser, to the same value. Anything else, blanks included, gives nullopt.
std::optional<double> PlainWholeNumber(QByteArrayView text)
{
    const char* p = text.begin();
    const char* const end = text.end();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    const char* const digitsStart = p;
    // Unsigned, so a long run of digits wraps harmlessly before it is refused.
    std::uint64_t magnitude = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    const auto digits = p - digitsStart;
    if (digits == 0 || digits > MaxPlainDigits)
        return std::nullopt;
    const auto value = static_cast<double>(magnitude);
    return negative ? -value : value;
}

double WholeNumber(BlankFreeReader& reader, int base)
{
    double value = 0;
    for (;; reader.Next()) {
        const char c = reader.Peek();
        int digit = -1;
        if (IsDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0 || digit >= base)
            return value;
        value = value * base + digit;
    }
}

double DecimalNumber(BlankFreeReader& reader)
{
    // The accepted characters, blanks gone and D turned into e, handed to a locale-free parser.
    QVarLengthArray<char, 64> number;
    bool negative = false;
    if (reader.Peek() == '+' || reader.Peek() == '-') {
        negative = reader.Peek() == '-';
        reader.Next();
    }
    bool seenPoint = false;
    bool seenDigit = false;
    for (char c = reader.Peek(); IsDigit(c) || (c == '.' && !seenPoint); c = reader.Peek()) {
        seenPoint = seenPoint || c == '.';
        seenDigit = seenDigit || c != '.';
        number.append(c);
        reader.Next();
    }
    if (!seenDigit)
        return 0;
    const char letter = reader.Peek();
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
        reader.Next();
        const qsizetype mantissaEnd = number.size();
        number.append('e');
        if (reader.Peek() == '+' || reader.Peek() == '-') {
            number.append(reader.Peek());
            reader.Next();
        }
        const qsizetype digitsStart = number.size();
        for (; IsDigit(reader.Peek()); reader.Next())
            number.append(reader.Peek());
        // An exponent letter without digits is not part of the number.
        if (number.size() == digitsStart)
            number.resize(mantissaEnd);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        const auto exponent = std::find(number.begin(), number.end(), 'e');
        const bool large = exponent != number.end() && exponent + 1 != number.end() && exponent[1] != '-';
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// Out of line, so the plain fields' path needs no stack frame for the general parser.
[[gnu::noinline]] double AnyLeadingNumber(QByteArrayView text)
{
    BlankFreeReader reader(text);
    if (reader.Peek() == '&') {
        reader.Next();
        if (reader.Take('H'))
            return WholeNumber(reader, 16);
        if (reader.Take('O'))
            return WholeNumber(reader, 8);
        return 0;
    }
    return DecimalNumber(reader);
}

}  // namespace

double LeadingNumber(QByteArrayView text)
{
    if (const std::optional<double> plain = PlainWholeNumber(text))
        return *plain;
    return AnyLeadingNumber(text);
}

double ThermistorCelsius(double x)
{
    const double r = x / (4095 - x);
    const double l = std::log(r);
    return 1 / (0.003355704697986577 + 0.0002570694087403599 * l + 2.44e-6 * (l * l)) - 273;
}

int FillBeaconChannels(QByteArrayView ax25, ChannelValues& values)
{
    if (ax25.size() > LongestBeaconDecoded)
        return 0;
    FieldCursor cursor(ax25.sliced(std::min(ax25.size(), BeaconTextFirst)));
    int filled = 0;
    for (const BeaconField& entry : BeaconFields) {
        QByteArrayView field;
        if (!cursor.MoveTo(entry.field, field))
            break;
        double value = LeadingNumber(field);
        if (entry.conversion == TimesTen) {
            value *= 10;
        } else if (entry.conversion == Thermistor) {
            // The divider ratio has no logarithm at either rail.
            if (!(value > 0 && value < 4095))
                break;
            value = ThermistorCelsius(value);
        }
        values[static_cast<size_t>(entry.channel)] = value;
        ++filled;
    }
    return filled;
}

}  // namespace skarvel
