#pragma once

#include "core/frame_decode.h"
#include "export/tlm_report.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace skarvel {

struct ProgramState;

// The base64 text of one OBC record (124 characters for its 92 bytes) as the frame that would
// carry it, decoded as a received frame is; or why the text is refused: it is not base64, or holds
// fewer than 92 bytes.
struct SingleStringFrame {
    QByteArray ax25;  // the OBC frame of the record's first 92 bytes
    DecodedRecord record;
    QString message;  // empty when the text was taken
};
SingleStringFrame SingleStringFrameOf(QStringView text);

struct SingleStringResult {
    bool Ok = false;
    // Why the text was refused; empty on success and when the records were kept.
    QString Message;
};

// Asked before a decode replaces the OBC records there are, with their count; false keeps them.
using ReplaceQuestion = std::function<bool(int records)>;

// The record of SingleStringFrameOf becomes OBC record 1, and ObcCount becomes 1. The record has no
// time stamp, since it was never received, and no address line is shown. When the OBC table
// holds records, mayReplace is asked first (no question: they are replaced). A text that is not
// base64 or holds fewer than 92 bytes, or a "no" to the question, changes nothing.
SingleStringResult DecodeSingleString(QStringView text, ProgramState& state, const ReplaceQuestion& mayReplace = {});

// The log after a decode, 40 lines: the text as given, the on-board time (channel 29) as a
// date, then one line for each of channels 30..67, all from what the window shows.
QStringList SingleStringLogLines(const QString& text, const TlmReportTexts& shown, const QLocale& locale);

}  // namespace skarvel
