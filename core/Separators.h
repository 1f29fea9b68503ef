// The process-wide number separators, taken from the user's regional settings.
//
// The UI reads them from the system locale at start and on every locale change and stores them
// here; the conversions never read this themselves: callers pass the decimal separator down as a
// value. Both are single bytes; reading and writing are safe from any thread.
#pragma once

namespace gjj {

struct Separators {
  char decimal = '.';
  char thousands = ',';
};

// The current separators ("." and "," until something sets them).
Separators CurrentSeparators();

// Replaces the current separators. A decimal separator of 0 falls back to ".".
void SetCurrentSeparators(Separators separators);

}  // namespace gjj
