#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace skarvel {

// What skarvel-decoder prints for --help (-h) or --version instead of opening its window, or
// nothing when neither was asked for: the other arguments are files to read. Asks for no
// display.
std::optional<QString> DecoderAnswer(int& argc, char* argv[]);

// The user's own settings of the window, apart from conf.ini, which belongs to the station.
std::unique_ptr<QSettings> WindowSettings();

}  // namespace skarvel
