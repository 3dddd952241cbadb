#pragma once

#include <QMessageBox>

#include <functional>

namespace skarvel {

// Shows a message box and waits for the user's answer; tests pass one that does not wait.
using MessageBoxRunner = std::function<void(QMessageBox&)>;

inline void ExecMessageBox(QMessageBox& box)
{
    box.exec();
}

}  // namespace skarvel
