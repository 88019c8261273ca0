// Hands a link or a file to the desktop's handler (xdg-open).
#pragma once

#include <string>

namespace engine {

// Starts xdg-open with target as its one argument (never through a shell, so the target cannot
// change what runs). False when it could not be started. Handlers started earlier that have
// exited are reaped here; none is waited for, so a frame never blocks on one.
bool OpenWithDesktopHandler(const std::string& target);

}  // namespace engine
