#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace skarvel {

class InputWindow;

// Form2, "Decode a BASE64 string": a text box for the base64 text of one OBC record and a
// "Decode" button. Not modal; it closes itself after a decode and is deleted then.
class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2(InputWindow& window, QWidget* parent);

    // Click handler of Command1: decodes the text into OBC record 1, selects channel 29 and
    // lists the record in the log. A text that is no record leaves everything as it was and
    // the window open, with the reason under the text box; so does a decode refused because a
    // file is being read, with the reason in the main window's status line.
    void Command1Clicked();

private:
    InputWindow& window_;
    QLineEdit* text1_;
    QLabel* message_;
    QPushButton* command1_;
};

}  // namespace skarvel
