#pragma once

namespace gjj::cli {
// Runs gjj-cli with the process's arguments; returns the exit code.
int Main(int argc, char** argv);
}  // namespace gjj::cli
