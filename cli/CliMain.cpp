#include "CliMain.h"

namespace gjj::cli {
int Main(int, char**) { return 64; }
}  // namespace gjj::cli
