/*
 * Implements HttpResponseReader as a state machine that the transport drives through callbacks.
 * OnHeaderLine reads the status line and headers of each block and skips interim 100 blocks. At
 * the blank line, EndOfHeaders chooses the body framing from the status, Content-Length and
 * Transfer-Encoding. OnBodyBytes then collects the body by that framing, decoding chunked bodies
 * through Decode, and keeps it within max_body. Fail records the first failure; after a failure,
 * or once the body is complete, each callback returns false so the transport stops. After the
 * transfer, Finish and FinishReason decide between body and failure, given how the transport
 * ended.
 */
#include "HttpResponse.h"

#include <algorithm>
#include <limits>

namespace gjj {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Compares case-insensitively for ASCII letters only; strings of different lengths never match.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A line ends at its line feed; a carriage return before it is dropped.
std::string_view LineContent(std::string_view line) {
  // The line feed is removed before the carriage return, so "X\r\n" becomes "X".
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The second blank-separated field of the status line as a decimal integer, else -1.
int StatusCode(std::string_view status_line) {
  // For example, "HTTP/1.1 404 Not Found" gives the field "404" and the result 404, while
  // "HTTP/1.1" alone gives -1. The field goes through ParseHttpDecimal, so a sign is also
  // accepted.
  const std::size_t first = status_line.find(' ');
  if (first == std::string_view::npos) return -1;
  std::string_view field = status_line.substr(first + 1);
  field = field.substr(0, field.find(' '));
  const auto code = ParseHttpDecimal(field);
  if (!code || *code < std::numeric_limits<int>::min() || *code > std::numeric_limits<int>::max())
    return -1;
  return static_cast<int>(*code);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The chunk size of a chunk-size line (hex digits, blanks around, extensions after ';').
std::optional<std::int64_t> ChunkSize(std::string_view line) {
  line = TrimBlanks(line.substr(0, line.find(';')));
  // At most 15 hex digits, so the largest size is 16^15 - 1, below 2^60, and the loop cannot
  // overflow. For example, "1a;ext=x" gives 26.
  if (line.empty() || line.size() > 15) return std::nullopt;
  std::int64_t size = 0;
  for (const char c : line) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    size = size * 16 + digit;
  }
  return size;
}

}  // namespace

std::optional<std::int64_t> ParseHttpDecimal(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Checks before multiplying, because value * 10 + digit stays within the maximum exactly when
    // value <= (max - digit) / 10. "9223372036854775807" passes; "9223372036854775808" gives
    // nullopt.
    if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

HttpResponseReader::HttpResponseReader(std::size_t max_body) : max_body_(max_body) {}

bool HttpResponseReader::Fail(std::string reason) {
  // Only the first reason is kept; later failures do not replace its text.
  if (!failed_) reason_ = std::move(reason);
  failed_ = true;
  return false;
}

bool HttpResponseReader::OnHeaderLine(std::string_view line) {
  // After a failure or a complete body, every line stops the transfer.
  if (failed_ || body_done_) return false;
  if (headers_done_) return true;  // trailers of a chunked body: not used
  const std::string_view content = LineContent(line);
  if (content.size() > kMaxLineLength)
    return Fail("header line longer than " + std::to_string(kMaxLineLength) + " bytes");
  // The first line of each block is its status line. Resetting the per-block fields keeps a 100
  // block's headers out of the final answer.
  if (!in_block_) {
    in_block_ = true;
    status_ = StatusCode(content);
    status_line_ = content;
    content_length_ = -1;
    content_length_seen_ = false;
    chunked_ = false;
    last_modified_.clear();
    etag_.clear();
    return true;
  }
  if (content.empty()) {
    in_block_ = false;
    // in_block_ is already cleared, so the next line is read as the new status line.
    if (status_ == 100) return true;  // an interim answer: the real one follows
    return EndOfHeaders();
  }
  // A line without a colon gives the whole line as the name and an empty value.
  const std::size_t colon = content.find(':');
  const std::string_view name = TrimBlanks(content.substr(0, colon));
  const std::string_view value =
      colon == std::string_view::npos ? std::string_view() : TrimBlanks(content.substr(colon + 1));
  // Redirects are never followed.
  if (EqualsNoCase(name, "Location")) return Fail("redirect (Location header)");
  // The first Content-Length counts. A value that does not parse becomes -1, which EndOfHeaders
  // treats as no length.
  if (EqualsNoCase(name, "Content-Length") && !content_length_seen_) {
    content_length_seen_ = true;
    content_length_ = ParseHttpDecimal(value).value_or(-1);
  } else if (EqualsNoCase(name, "Last-Modified") && last_modified_.empty()) {
    last_modified_ = value;
  } else if (EqualsNoCase(name, "ETag") && etag_.empty()) {
    etag_ = value;
  } else if (EqualsNoCase(name, "Transfer-Encoding") &&
             value.find("chunked") != std::string_view::npos) {
    chunked_ = true;
  }
  return true;
}

bool HttpResponseReader::EndOfHeaders() {
  headers_done_ = true;
  // Every status outside 2xx fails here, redirects included; so does 304, which a conditional
  // request tells from a failure by NotModified.
  if (status_ < 200 || status_ > 299) return Fail("HTTP status: " + status_line_);
  // Precedence: 204 has no body, and a length of at least 1 beats chunked. For example,
  // "Content-Length: 0" with chunked decodes chunked, while "Content-Length: 0" alone means no
  // body.
  if (status_ == 204) {
    framing_ = Framing::kNone;
  } else if (content_length_ >= 1) {
    framing_ = Framing::kLength;
    remaining_ = content_length_;
  } else if (chunked_) {
    framing_ = Framing::kChunked;
  } else if (content_length_ < 0) {
    framing_ = Framing::kToClose;
  } else {
    framing_ = Framing::kNone;
  }
  if (framing_ == Framing::kNone) {
    // Stop now: a keep-alive server would otherwise hold the connection open.
    body_done_ = true;
    // The header callback returns false, so the transport ends as stopped; Finish then returns the
    // empty body because body_done_ is set.
    return false;
  }
  return true;
}

bool HttpResponseReader::OnBodyBytes(std::string_view bytes) {
  if (failed_ || body_done_ || !headers_done_) return false;
  // raw_bytes_ counts every received byte, chunk framing included.
  raw_bytes_ += bytes.size();
  switch (framing_) {
    case Framing::kLength: {
      // Bytes past the announced length are dropped. For example, with 3 bytes remaining and 10
      // received, 3 are taken and the body is complete.
      const auto take = static_cast<std::size_t>(
          std::min<std::int64_t>(remaining_, static_cast<std::int64_t>(bytes.size())));
      if (body_.size() + take > max_body_) return Fail(TooLong());
      body_.append(bytes.substr(0, take));
      remaining_ -= static_cast<std::int64_t>(take);
      if (remaining_ == 0) body_done_ = true;
      break;
    }
    case Framing::kToClose:
      if (body_.size() + bytes.size() > max_body_) return Fail(TooLong());
      body_.append(bytes);
      break;
    case Framing::kChunked:
      // The framing may not grow without bound either.
      if (raw_bytes_ > 2 * max_body_ + kMaxLineLength) return Fail(TooLong());
      if (!Decode(bytes)) return Fail(chunk_too_long_ ? TooLong() : "bad chunked body");
      break;
    case Framing::kNone:
      return false;
  }
  // Returns false once the body is complete, so the transfer stops early.
  return !body_done_;
}

bool HttpResponseReader::Decode(std::string_view bytes) {
  while (!bytes.empty() && !body_done_) {
    switch (chunk_state_) {
      case ChunkState::kSize:
      case ChunkState::kDataEnd: {
        // A line can arrive split across calls; chunk_line_ collects it up to the line feed. The
        // extra 1 in the length check allows for the carriage return.
        const std::size_t lf = bytes.find('\n');
        chunk_line_.append(bytes.substr(0, lf));
        if (chunk_line_.size() > kMaxLineLength + 1) return false;
        if (lf == std::string_view::npos) return true;
        bytes.remove_prefix(lf + 1);
        if (chunk_state_ == ChunkState::kSize) {
          const auto size = ChunkSize(LineContent(chunk_line_));
          if (!size) return false;
          // Decode returns true, but OnBodyBytes then returns false, so the trailers are never
          // read.
          if (*size == 0) {
            body_done_ = true;  // the last chunk; trailers carry nothing we use
            return true;
          }
          // There is no underflow here, because every append keeps body_ within max_body_.
          if (static_cast<std::uint64_t>(*size) > max_body_ - body_.size()) {
            chunk_too_long_ = true;
            return false;
          }
          chunk_left_ = *size;
          chunk_state_ = ChunkState::kData;
        } else {
          // The content of the line after a chunk's data is not checked.
          chunk_state_ = ChunkState::kSize;  // the line end after a chunk's data
        }
        chunk_line_.clear();
        break;
      }
      case ChunkState::kData: {
        // A chunk's data may span several calls; chunk_left_ carries the rest.
        const auto take = static_cast<std::size_t>(
            std::min<std::int64_t>(chunk_left_, static_cast<std::int64_t>(bytes.size())));
        body_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        chunk_left_ -= static_cast<std::int64_t>(take);
        if (chunk_left_ == 0) chunk_state_ = ChunkState::kDataEnd;
        break;
      }
    }
  }
  return true;
}

std::string HttpResponseReader::TooLong() const {
  return "body longer than " + std::to_string(max_body_) + " bytes";
}

std::string HttpResponseReader::FinishReason(TransportEnd end) const {
  if (failed_) return reason_;
  // Empty, so Get falls back to libcurl's text for the error code.
  if (end == TransportEnd::kFailed) return {};
  if (!headers_done_) return "no complete answer";
  return "body cut short";
}

std::optional<std::string> HttpResponseReader::Finish(TransportEnd end) const {
  // A body completed by its framing is returned however the transport ended.
  if (failed_ || !headers_done_) return std::nullopt;
  if (body_done_) return body_;
  switch (framing_) {
    case Framing::kLength:
      // Fewer bytes than announced is no error: the body is what came.
      if (end == TransportEnd::kClean || end == TransportEnd::kClosedEarly) return body_;
      return std::nullopt;
    case Framing::kToClose:
      // A body read to the close counts only if the transport ended cleanly.
      if (end == TransportEnd::kClean) return body_;
      return std::nullopt;
    case Framing::kChunked:
    // A chunked body with no zero-size chunk is incomplete.
    case Framing::kNone:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace gjj
