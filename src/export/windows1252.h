#pragma once

#include <QStringView>

#include <string>

namespace skarvel {

// The 8-bit text of the export files (Windows code page 1252): Latin-1 plus the printable
// characters of 0x80..0x9F. Digits of other scripts become "0" to "9" and the Arabic decimal
// separator ".", so numbers of every locale stay numbers; format characters (direction
// marks) are left out; any other character the code page lacks becomes "?".
char Windows1252Byte(char32_t character);
void AppendWindows1252(std::string& out, QStringView text);

}  // namespace skarvel
