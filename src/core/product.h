#pragma once

#include <QStringView>

namespace skarvel {

// The program's name, as the window title, the about box and its own files carry it.
inline constexpr QStringView ProductTitle = u"Skarvel Telemetry Decoder";

// The PNG text key under which the screenshot converter stores ProductTitle, so a later
// screenshot knows the picture for its own.
inline constexpr QStringView ScreenshotSoftwareKey = u"Software";

}  // namespace skarvel
