#pragma once

#include <QByteArray>
#include <QString>

#include <span>

namespace skarvel::capturegen {

// Files a stranger might send that are as hard on a reader as a file within the size bound
// can be: each is made to about the size asked for.
struct HostileInput {
    const char* name;
    const char* description;
    const char* suffix;  // ".kss" or ".csv": which reader takes it
    QByteArray (*make)(qsizetype size);
};

std::span<const HostileInput> HostileInputs();
// The one of that name; nullptr when there is none.
const HostileInput* FindHostileInput(const QString& name);

}  // namespace skarvel::capturegen
