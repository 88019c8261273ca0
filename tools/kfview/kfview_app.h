// kfview ASSET.kfa [--size WxH] [--background RRGGBB]
//   plays the asset in a window;
// kfview ASSET.kfa --screenshot OUT.png --frame F [--size WxH] [--background RRGGBB]
//   renders frame F offscreen into OUT.png and exits.
// The default size is 540x960 (portrait), the default background 404040.
#pragma once

#include <string>
#include <vector>

// Runs the tool on its arguments (without the program name). Returns the exit code: 0, 1 when
// the asset cannot be loaded or nothing can be drawn (a window without a display), 2 for bad
// arguments; *message then says why. --help gives 0 with the help text in *message.
int RunKfView(const std::vector<std::string>& args, std::string* message);
