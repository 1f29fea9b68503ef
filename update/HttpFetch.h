// The update thread's plain-HTTP GETs. The transport (libcurl) lives in a module of its own,
// gjj_http.so, loaded on the first fetch: start-up maps neither libcurl nor what it brings (TLS,
// Kerberos, LDAP, SSH). A module that cannot be loaded fails every fetch like a network error.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace gjj {

// Loads the HTTP module and sets up its library, once; later calls do nothing. Every fetch calls
// it first; safe from any thread.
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

struct HttpRequest {
  std::string url;
  HttpLimits limits;
  // Validators of an earlier answer: when either is set, the request asks only for a newer body
  // (If-Modified-Since, If-None-Match) and a 304 answer counts as "not modified".
  std::string if_modified_since;
  std::string if_none_match;
};

struct HttpReply {
  enum class Kind { kFailed, kBody, kNotModified };
  Kind kind = Kind::kFailed;
  std::string body;
  // The answer's Last-Modified and ETag values as sent, or empty.
  std::string last_modified;
  std::string etag;
  // kFailed: why, in one line for the log ("Timeout was reached", "HTTP status: HTTP/1.1 404 Not
  // Found", "body longer than 65536 bytes", "no module").
  std::string reason;
};

// The value of the Host header for an http URL: the host, and ":port" when the URL names a port
// other than 80; nullopt when the URL is not an absolute http URL (or the module is missing).
//   "http://h.example/inc.txt" -> "h.example";  "http://h:80/" -> "h";  "http://h:8080/" ->
//   "h:8080"
std::optional<std::string> HostHeaderValue(const std::string& url);

// GETs `request.url` (scheme http only) directly, without a proxy, with exactly this request:
//   GET <target> HTTP/1.1, Content-Type: text/html, Host, Accept: text/html, */*,
//   User-Agent: Mozilla/3.0 (compatible; Indy Library)
// then If-Modified-Since and If-None-Match when the request carries them. Follows no redirect;
// fails on a status outside 2xx (but 304 to a conditional request) or any Location header.
// Never throws.
HttpReply HttpGet(const HttpRequest& request);

// HttpGet without validators: the body bytes as received, or nullopt on any failure.
std::optional<std::string> HttpGetBody(const std::string& url, const HttpLimits& limits = {});

}  // namespace gjj
