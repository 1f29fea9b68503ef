// The process-wide number separators, taken from the user's regional settings.
//
// The UI reads them from the system locale at start and on every locale change, the command line
// from its environment's locale; both store them here. The conversions never read this
// themselves: callers pass the decimal separator down as a value. Both are single bytes; reading
// and writing are safe from any thread.
#pragma once

namespace gjj {

struct Separators {
  char decimal = '.';
  char thousands = ',';
};

// The current separators ("." and "," until something sets them).
Separators CurrentSeparators();

// Replaces the current separators. Only printable ASCII is taken: a decimal separator outside
// "!".."~" falls back to ".", a thousands separator outside " ".."~" to ",".
//   {',', '.'} -> {',', '.'};  {'\0', ' '} -> {'.', ' '};  {'\xC2', '\t'} -> {'.', ','}
void SetCurrentSeparators(Separators separators);

}  // namespace gjj
