#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace skarvel {

// Rows in COPY's binary form, for a COPY ... FROM STDIN (FORMAT binary): numbers go as the
// server holds them, so that nothing is printed here and parsed again there, and text and bytes
// go as they are, with no escaping.
class PgCopyRows {
public:
    PgCopyRows();

    // Starts a row of so many fields; each field follows with one call below.
    void StartRow(int fields);
    void Int16(std::int16_t value);
    void Int32(std::int32_t value);
    void Int64(std::int64_t value);
    void Double(double value);
    // A text field (UTF-8) or a bytea.
    void Bytes(QByteArrayView bytes);
    void Null();

    std::int64_t Rows() const { return rows_; }
    // The whole data with its end mark; the rows are gone from here.
    QByteArray Take();

private:
    template <typename Number>
    void Append(Number value);

    QByteArray data_;
    std::int64_t rows_ = 0;
};

}  // namespace skarvel
