// The whole run of the program: settings, single copy, data module, main window, event loop, shutdown.
#pragma once

namespace merleg {

int RunMerleg(int argc, char* argv[]);

} // namespace merleg
