#pragma once

#include "ui/message_box.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace skarvel {

class CommandWindow;

// "Decode a BASE64 string" (Form2): a text box for the base64 text of one OBC record and a
// "Decode" button. Not modal; it closes itself after a decode and is deleted then.
class SingleStringWindow : public QWidget {
    Q_OBJECT
public:
    // Questions go through runMessageBox.
    SingleStringWindow(CommandWindow& window, MessageBoxRunner runMessageBox, QWidget* parent);

    // Decodes the text into OBC record 1, selects channel 29 and lists the record in the log.
    // When the OBC table holds records, it first asks whether to replace them. A text that is
    // no record leaves everything as it was and the window open, with the reason under the
    // text box; so do a "No" to the question, and a decode refused because a file is being
    // read, with the reason in the main window's status line.
    void Decode();

private:
    bool MayReplace(int records);

    CommandWindow& window_;
    MessageBoxRunner runMessageBox_;
    QLineEdit* recordText_;  // Text1
    QLabel* message_;
    QPushButton* decodeButton_;  // Command1
};

}  // namespace skarvel
