#pragma once
// The system beep. The GUI installs a handler that plays a short bundled
// sound (the X11 bell is usually silent); tests install a counter.
#include <functional>

namespace platform {

using BeepHandler = std::function<void()>;

void beep();
BeepHandler setBeepHandler(BeepHandler handler);

} // namespace platform
