/*
 * Reads a file descriptor in 64 KiB chunks and hands out one line at a time. It scans the buffer
 * for LF and keeps only the part of a line within the bound. The position and fill carry over
 * between calls, so one line may span many reads.
 */
#include "cli/bounded_lines.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace skarvel {

namespace {

constexpr size_t ChunkBytes = 64 * 1024;

}  // namespace

BoundedLines::BoundedLines(int in, qsizetype longest) : in_(in), longest_(longest), buffer_(ChunkBytes) {}

bool BoundedLines::Refill()
{
    position_ = 0;
    filled_ = 0;
    ssize_t got = 0;
    // A read cut short by a signal is retried, not taken as the end of the stream.
    do
        got = ::read(in_, buffer_.data(), buffer_.size());
    while (got < 0 && errno == EINTR);
    // A read error ends the stream as its end does.
    if (got > 0)
        filled_ = static_cast<size_t>(got);
    return filled_ > 0;
}

bool BoundedLines::Next()
{
    text_.clear();
    tooLong_ = false;
    bool started = false;
    while (position_ < filled_ || Refill()) {
        started = true;
        const char* from = buffer_.data() + position_;
        const auto* lineEnd = static_cast<const char*>(std::memchr(from, '\n', filled_ - position_));
        const size_t length = static_cast<size_t>((lineEnd ? lineEnd : buffer_.data() + filled_) - from);
        // Once the bound is passed, the kept text is dropped and the rest of that line is skipped
        // chunk by chunk. With a bound of 10, a 25-byte line gives empty text and TooLong().
        if (!tooLong_ && text_.size() + length > static_cast<size_t>(longest_)) {
            tooLong_ = true;
            text_.clear();
        }
        if (!tooLong_)
            text_.append(from, length);
        position_ += length;
        if (lineEnd) {
            ++position_;
            break;
        }
    }
    // A last line without an LF still counts. A stream that ends just after an LF gives no extra
    // empty line, because Refill then finds nothing.
    if (started)
        ++number_;
    return started;
}

}  // namespace skarvel
