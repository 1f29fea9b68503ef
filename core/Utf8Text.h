// Validity of UTF-8 text, shared by every reader and writer of UTF-8 files.
#pragma once

#include <cstddef>
#include <string_view>

namespace gjj {

// Length of the valid UTF-8 sequence starting at text[i] (1 for ASCII), or 0 when the bytes
// there are not one: a stray continuation byte, an overlong form, a surrogate, a code point
// beyond U+10FFFF or a sequence cut short.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// Offset of the first byte that does not start a valid sequence, or text.size() when all is valid.
std::size_t FirstInvalidUtf8(std::string_view text);

}  // namespace gjj
