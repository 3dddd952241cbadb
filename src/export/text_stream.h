#pragma once

#include <QIODevice>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace skarvel {

// An export's text on its way out. The export formats into Text() and calls LineDone() after
// each line; with a receiver, the text is handed on in pieces of about PieceBytes as it grows,
// so a large export never stands whole in memory. Without one, the whole text is kept.
class TextStream {
public:
    // Takes a piece; false when it could not be written, and no further piece is handed on.
    using Receiver = std::function<bool(std::string_view piece)>;
    static constexpr size_t PieceBytes = 256 * 1024;

    TextStream() = default;
    explicit TextStream(Receiver receiver);

    std::string& Text() { return text_; }
    // Room for a whole text of about this size, where the whole text is kept; room for a piece
    // and a line where it is handed on.
    void Reserve(size_t wholeBytes);
    void LineDone()
    {
        if (receiver_ && text_.size() >= PieceBytes)
            HandOn();
    }
    // The text is not whole (its records could not all be read): Finish() fails, and no
    // further piece is handed on, so the file it was going to is not committed.
    void MarkFailed() { failed_ = true; }
    // Hands on what is left; whether every piece was taken and the text was not marked failed.
    bool Finish();
    std::string TakeText() { return std::move(text_); }

private:
    void HandOn();

    Receiver receiver_;
    std::string text_;
    bool failed_ = false;
};

// A receiver that writes each piece to device.
TextStream::Receiver WriteTo(QIODevice& device);

// What makes an export: formats it into the stream given.
using TextProducer = std::function<void(TextStream&)>;
// A producer of a text made beforehand; bytes must outlive it.
TextProducer WholeText(const std::string& bytes);

}  // namespace skarvel
