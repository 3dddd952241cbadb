#pragma once

#include <QString>

class QFont;
class QLineEdit;

namespace skarvel {

// Room for text inside a line edit, its frame and margins taken off.
int TextRoom(const QLineEdit* box);
// Width a line edit needs to show text whole in its present font.
int WidthForText(const QLineEdit* box, const QString& text);

// Writes text into a value box so that all of it shows, from its first character: in the
// design font where it fits, otherwise in a font just small enough. The full text is also the
// box's tool tip when the font had to shrink.
void ShowWholeText(QLineEdit* box, const QString& text, const QFont& designFont);

}  // namespace skarvel
