#include "archive/postgres_copy.h"

#include <QtEndian>

#include <bit>
#include <utility>

namespace skarvel {

namespace {

// The signature, no flags and no header extension.
constexpr char Header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
constexpr int HeaderSize = 19;

}  // namespace

PgCopyRows::PgCopyRows() : data_(Header, HeaderSize) {}

template <typename Number>
void PgCopyRows::Append(Number value)
{
    const Number big = qToBigEndian(value);
    data_.append(reinterpret_cast<const char*>(&big), sizeof big);
}

void PgCopyRows::StartRow(int fields)
{
    ++rows_;
    Append(static_cast<std::int16_t>(fields));
}

void PgCopyRows::Int16(std::int16_t value)
{
    Append(std::int32_t{sizeof value});
    Append(value);
}

void PgCopyRows::Int32(std::int32_t value)
{
    Append(std::int32_t{sizeof value});
    Append(value);
}

void PgCopyRows::Int64(std::int64_t value)
{
    Append(std::int32_t{sizeof value});
    Append(value);
}

void PgCopyRows::Double(double value)
{
    // A float8 goes as the bits of its IEEE 754 form, most significant byte first.
    Int64(std::bit_cast<std::int64_t>(value));
}

void PgCopyRows::Bytes(QByteArrayView bytes)
{
    Append(static_cast<std::int32_t>(bytes.size()));
    data_.append(bytes.data(), bytes.size());
}

void PgCopyRows::Null()
{
    Append(std::int32_t{-1});
}

QByteArray PgCopyRows::Take()
{
    Append(std::int16_t{-1});
    rows_ = 0;
    return std::exchange(data_, QByteArray(Header, HeaderSize));
}

}  // namespace skarvel
