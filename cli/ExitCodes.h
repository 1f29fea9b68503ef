// The exit status of gjj-cli (sysexits.h values where one fits).
#pragma once

namespace gjj::cli {

enum ExitCode : int {
  kOk = 0,
  kFieldRejected = 2,  // a field, a plan file or a rate file was rejected or could not be read
  kMathError = 3,
  kUsage = 64,     // EX_USAGE
  kSoftware = 70,  // EX_SOFTWARE
  kIoError = 74,   // EX_IOERR
};

}  // namespace gjj::cli
