#include "export/text_stream.h"

#include "core/huge_pages.h"

#include <utility>

namespace skarvel {

namespace {

// The longest line of any export, so a piece never regrows its buffer.
constexpr size_t LineSlack = 4096;

}  // namespace

TextStream::TextStream(Receiver receiver) : receiver_(std::move(receiver)) {}

void TextStream::Reserve(size_t wholeBytes)
{
    if (receiver_) {
        text_.reserve(PieceBytes + LineSlack);
        return;
    }
    text_.reserve(wholeBytes);
    // A large text is filled front to back.
    AdviseHugePages(text_.data(), text_.capacity());
}

void TextStream::HandOn()
{
    if (!failed_ && !text_.empty())
        failed_ = !receiver_(text_);
    text_.clear();
}

bool TextStream::Finish()
{
    if (receiver_)
        HandOn();
    return !failed_;
}

TextProducer WholeText(const std::string& bytes)
{
    return [&bytes](TextStream& stream) { stream.Text().append(bytes); };
}

TextStream::Receiver WriteTo(QIODevice& device)
{
    return [&device](std::string_view piece) {
        const auto size = static_cast<qint64>(piece.size());
        return device.write(piece.data(), size) == size;
    };
}

}  // namespace skarvel
