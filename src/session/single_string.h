#pragma once

#include "export/tlm_report.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace skarvel {

struct ProgramState;

struct SingleStringResult {
    bool Ok = false;
    // Why the text was refused; empty on success and when the records were kept.
    QString Message;
};

// Asked before a decode replaces the OBC records there are, with their count; false keeps them.
using ReplaceQuestion = std::function<bool(int records)>;

// The base64 text of one OBC record (124 characters for its 92 bytes) becomes OBC record 1,
// its channels filled as a received frame's are, and ObcCount becomes 1. The record has no
// time stamp, since it was never received, and no address line is shown. When the OBC table
// holds records, mayReplace is asked first (no question: they are replaced). A text that is not
// base64 or holds fewer than 92 bytes, or a "no" to the question, changes nothing, the frame
// buffer included.
SingleStringResult DecodeSingleString(QStringView text, ProgramState& state, const ReplaceQuestion& mayReplace = {});

// The log after a decode, 40 lines: the text as given, the on-board time (channel 29) as a
// date, then one line for each of channels 30..67, all from what the window shows.
QStringList SingleStringLogLines(const QString& text, const TlmReportTexts& shown, const QLocale& locale);

}  // namespace skarvel
