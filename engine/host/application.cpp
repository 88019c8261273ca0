/*
 * Records each requested link in the per-context state, then refuses it by prefix, merely logs it,
 * or launches it, depending on the launch flag.
 */
#include "engine/host/application.h"

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/host/desktop_open.h"

namespace engine {

void Application::OpenURL(const std::string& url) {
  state().urls.push_back(url);
  // rfind from position 0 matches only at the very start.
  bool allowed = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
                 url.rfind("market://", 0) == 0;
  if (!allowed) {
    Log::Warning("app: not opening link " + Quote(url));
    return;
  }
  if (!state().launch) {
    Log::Plain("app: open " + Quote(url));
    return;
  }
  if (!OpenWithDesktopHandler(url)) Log::Warning("app: could not open " + Quote(url));
}

}  // namespace engine
