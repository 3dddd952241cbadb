#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

namespace skarvel {

// The lines of a stream, each held only up to a bound: a longer line is passed over as it
// streams, never whole in memory, and told as too long. A line ends at an LF, which is not
// part of it; the last line needs none. Each line is given as soon as its end has arrived, so
// a terminal or a pipe that a slow writer feeds is answered line by line.
class BoundedLines {
public:
    // in is a file descriptor, read from where it stands.
    BoundedLines(int in, qsizetype longest);

    // Moves to the next line; false at the end of the stream.
    bool Next();
    // The line's number, from 1.
    qint64 Number() const { return number_; }
    // Whether the line was longer than the bound; its text is then empty.
    bool TooLong() const { return tooLong_; }
    const std::string& Text() const { return text_; }

private:
    bool Refill();

    int in_;
    qsizetype longest_;
    std::vector<char> buffer_;
    size_t position_ = 0;
    size_t filled_ = 0;
    qint64 number_ = 0;
    bool tooLong_ = false;
    std::string text_;
};

}  // namespace skarvel
