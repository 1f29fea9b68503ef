// Reading one HTTP/1.1 response by the version check's own rules, independent of the transport:
// the transport hands over header lines and raw body bytes, the reader decides the status, the
// body framing and when to stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gjj {

// How the transport ended.
enum class TransportEnd {
  kClean,        // the server closed the connection or the transport saw the body's end
  kClosedEarly,  // the connection closed while the transport still expected body bytes
  kStopped,      // a callback of this reader asked to stop
  kFailed,       // anything else: connect, time-out, reset, protocol error
};

class HttpResponseReader {
 public:
  // Longest status or header line, without its line end.
  static constexpr std::size_t kMaxLineLength = 16384;

  // `max_body`: a longer body fails the request.
  explicit HttpResponseReader(std::size_t max_body);

  // One status or header line as received, its line end included. False: stop the transfer
  // (the request failed, or the header block says there is no body).
  bool OnHeaderLine(std::string_view line);

  // Raw bytes after the final header block. False: stop the transfer (failed, or body complete).
  bool OnBodyBytes(std::string_view bytes);

  // The body, or nullopt when the request failed.
  std::optional<std::string> Finish(TransportEnd end) const;

  // Why Finish(end) gives nullopt: "HTTP status: HTTP/1.1 404 Not Found", "body longer than 65536
  // bytes", "body cut short"; empty when only the transport can say (it failed).
  std::string FinishReason(TransportEnd end) const;

  // The final answer was 304 Not Modified (which Finish counts as a failure).
  bool NotModified() const { return headers_done_ && status_ == 304; }
  // The final answer's Last-Modified and ETag values (the first of each), or empty.
  const std::string& last_modified() const { return last_modified_; }
  const std::string& etag() const { return etag_; }

 private:
  enum class Framing { kNone, kLength, kChunked, kToClose };

  bool EndOfHeaders();
  bool Fail(std::string reason);
  bool Decode(std::string_view bytes);
  std::string TooLong() const;

  std::size_t max_body_;
  bool failed_ = false;
  bool in_block_ = false;
  bool headers_done_ = false;
  bool body_done_ = false;
  int status_ = -1;
  std::int64_t content_length_ = -1;
  bool content_length_seen_ = false;
  bool chunked_ = false;
  Framing framing_ = Framing::kNone;
  std::int64_t remaining_ = 0;
  std::size_t raw_bytes_ = 0;
  std::string body_;
  std::string status_line_;
  std::string reason_;
  std::string last_modified_;
  std::string etag_;

  // Chunked decoding state.
  enum class ChunkState { kSize, kData, kDataEnd };
  ChunkState chunk_state_ = ChunkState::kSize;
  std::string chunk_line_;
  std::int64_t chunk_left_ = 0;
  bool chunk_too_long_ = false;
};

// Reads a decimal integer with an optional sign and blanks around it; nullopt when the text is
// anything else or leaves the 64-bit range.
//   "200" -> 200;  " 3 " -> 3;  "-1" -> -1;  "0x10" -> nullopt;  "" -> nullopt
std::optional<std::int64_t> ParseHttpDecimal(std::string_view text);

}  // namespace gjj
