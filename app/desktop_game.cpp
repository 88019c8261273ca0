#include "app/desktop_game.h"

#include <cstdio>
#include <memory>

#include "app/headless_host.h"
#include "engine/core/world.h"
#include "engine/host/files.h"
#include "engine/host/native_host.h"
#include "engine/host/social_share.h"
#ifdef NIMBET_HAS_GL
#include "engine/host/desktop_host.h"
#endif

int RunDesktopGame(const AppFlags& flags) {
#ifdef NIMBET_HAS_GL
  if (!ConfigureProcess(flags)) return 1;
  engine::NativeHost::SetCurrent(std::make_shared<engine::LoggingNativeHost>());
  // A player's window opens links and shared pictures with the desktop's handlers; a run of a
  // fixed number of frames (a test) only records them.
  const bool interactive = flags.frames < 0;
  engine::Application::SetLaunchLinks(interactive);
  engine::SocialShare::SetLaunch(interactive);
  engine::World world;
  engine::World::SetCurrent(&world);
  engine::DesktopHost host;
  engine::DesktopHost::Options options;
  options.window.width = flags.screen_width;
  options.window.height = flags.screen_height;
  if (!host.Start(world, options)) {
    std::fprintf(stderr, "nimbet: no window could be opened (no display?); try --headless\n");
    return 1;
  }
  world.LoadScene("main");
  if (flags.frames >= 0) {
    for (int i = 0; i < flags.frames && host.RunOneFrame(); ++i) {
    }
  } else {
    host.Run();
  }
  world.Clear();
  engine::World::SetCurrent(nullptr);
  return 0;
#else
  (void)flags;
  std::fprintf(stderr, "nimbet: built without a window; run with --headless\n");
  return 1;
#endif
}
