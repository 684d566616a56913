// A plain frame around a group of controls (the panel of a result list, the about panel) is a
// container, not a window. Qt reads it out with the role of a window border, which a screen
// reader takes for a window of its own; one that is never the active window, so the reader drops
// every focus change inside it and the list's rows are never heard.
#pragma once

namespace vd::app {

// Makes every plain frame that is not itself a window read out as a client area, as a plain
// widget is. Installing it more than once is harmless.
void InstallPlainPanelRole();

}  // namespace vd::app
