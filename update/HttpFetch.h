// The version check's one plain-HTTP GET, through libcurl.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace gjj {

// Sets up the HTTP library for the process. Call once from main before any thread starts; the
// library is never torn down, since the update thread may still run at exit.
void InitHttpOnce();

// Limits of one fetch. The defaults are the program's; tests shorten the waits.
struct HttpLimits {
  std::chrono::milliseconds connect_timeout{10000};
  // The request fails when no byte arrives for this long (whole seconds).
  std::chrono::seconds stall_timeout{15};
  // However slowly a server trickles bytes, the whole check ends after this long.
  std::chrono::milliseconds total_timeout{60000};
  // A longer body fails the request.
  std::size_t max_body = 64 * 1024;
};

// The value of the Host header for an http URL: the host, and ":port" when the URL names a port
// other than 80; nullopt when the URL is not an absolute http URL.
//   "http://h.example/inc.txt" -> "h.example";  "http://h:80/" -> "h";  "http://h:8080/" ->
//   "h:8080"
std::optional<std::string> HostHeaderValue(const std::string& url);

// GETs `url` (scheme http only) directly, without a proxy, with exactly this request:
//   GET <target> HTTP/1.1, Content-Type: text/html, Host, Accept: text/html, */*,
//   User-Agent: Mozilla/3.0 (compatible; Indy Library)
// Follows no redirect; fails on a status outside 2xx or any Location header. Returns the body
// bytes as received, or nullopt on any failure. Never throws.
std::optional<std::string> HttpGetBody(const std::string& url, const HttpLimits& limits = {});

}  // namespace gjj
