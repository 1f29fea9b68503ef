// The HTTP module: the one piece of the program that links libcurl. Every transport option is
// set in one function; the response rules are HttpResponseReader's.
#include <curl/curl.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "HttpModule.h"
#include "HttpResponse.h"

namespace gjj {
namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

template <typename T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string result(text);
  curl_free(text);
  return result;
}

// The parsed URL, stripped of anything that would add a header (user, password), and the Host
// value; nullptr when the URL is not absolute http.
CurlPtr<CURLU> ParseHttpUrl(const std::string& text, std::string& host_value) {
  CurlPtr<CURLU> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  if (UrlPart(url.get(), CURLUPART_SCHEME) != "http") return nullptr;
  curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_OPTIONS, nullptr, 0);
  host_value = UrlPart(url.get(), CURLUPART_HOST);
  if (host_value.empty()) return nullptr;
  const std::string port = UrlPart(url.get(), CURLUPART_PORT);  // empty when the URL names none
  if (!port.empty() && port != "80") host_value += ":" + port;
  return url;
}

size_t OnHeader(char* data, size_t size, size_t count, void* reader) {
  try {
    const std::string_view line(data, size * count);
    if (static_cast<HttpResponseReader*>(reader)->OnHeaderLine(line)) return size * count;
  } catch (...) {
  }
  return 0;  // any other count stops the transfer
}

size_t OnBody(char* data, size_t size, size_t count, void* reader) {
  try {
    const std::string_view bytes(data, size * count);
    if (static_cast<HttpResponseReader*>(reader)->OnBodyBytes(bytes)) return size * count;
  } catch (...) {
  }
  return 0;
}

TransportEnd EndOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return TransportEnd::kClean;
    case CURLE_PARTIAL_FILE:
      return TransportEnd::kClosedEarly;
    case CURLE_WRITE_ERROR:
      return TransportEnd::kStopped;
    default:
      return TransportEnd::kFailed;
  }
}

// A validator sent back as a header value: printable ASCII only, so it cannot end the line.
bool IsHeaderValue(const std::string& value) {
  for (const char c : value) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

void InitCurl() noexcept {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::optional<std::string> HostOf(const std::string& url) noexcept {
  try {
    std::string host;
    if (!ParseHttpUrl(url, host)) return std::nullopt;
    return host;
  } catch (...) {
    return std::nullopt;
  }
}

HttpReply Failed(std::string reason) {
  HttpReply reply;
  reply.reason = std::move(reason);
  return reply;
}

HttpReply Get(const HttpRequest& request) noexcept {
  try {
    std::string host;
    CurlPtr<CURLU> url = ParseHttpUrl(request.url, host);
    if (!url) return Failed("not an absolute http URL");
    if (!IsHeaderValue(request.if_modified_since) || !IsHeaderValue(request.if_none_match))
      return Failed("a validator that is no header value");

    // The request is these headers and nothing else, in this order. The empty "Host:" first
    // drops curl's own Host; without it curl would move ours up to the request line.
    std::vector<std::string> lines = {"Host:", "Content-Type: text/html", "Host: " + host,
                                      "Accept: text/html, */*",
                                      "User-Agent: Mozilla/3.0 (compatible; Indy Library)"};
    if (!request.if_modified_since.empty())
      lines.push_back("If-Modified-Since: " + request.if_modified_since);
    if (!request.if_none_match.empty()) lines.push_back("If-None-Match: " + request.if_none_match);
    CurlPtr<curl_slist> headers;
    for (const std::string& line : lines) {
      curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
      if (longer == nullptr) return Failed("out of memory");
      if (!headers) headers.reset(longer);  // later appends keep the head
    }

    const HttpLimits& limits = request.limits;
    HttpResponseReader reader(limits.max_body);
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl) return Failed("cannot start libcurl");
    CURL* c = curl.get();
    CURLcode first_error = CURLE_OK;  // the first option refused
    auto set = [&first_error](CURLcode code) {
      if (first_error == CURLE_OK) first_error = code;
    };
    set(curl_easy_setopt(c, CURLOPT_CURLU, url.get()));
    set(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http"));
    set(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http"));
    set(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(c, CURLOPT_PROXY, ""));  // "" also ignores the *_proxy variables
    set(curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED)));
    set(curl_easy_setopt(c, CURLOPT_HTTPGET, 1L));
    set(curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curl_easy_setopt(c, CURLOPT_HTTP09_ALLOWED, 0L));
    set(curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L));
    set(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()));
    // One request per connection, and no signals in a background thread.
    set(curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L));
    set(curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L));
    set(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits.connect_timeout.count())));
    set(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count())));
    set(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L));
    set(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(limits.stall_timeout.count())));
    // The reader frames the body itself: a bad Content-Length reads to the close, a short body
    // is no error, Content-Length wins over chunked. It also ends the transfer once the body is
    // complete, or a keep-alive server would hold it until the time-out.
    set(curl_easy_setopt(c, CURLOPT_IGNORE_CONTENT_LENGTH, 1L));
    set(curl_easy_setopt(c, CURLOPT_HTTP_TRANSFER_DECODING, 0L));
    set(curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L));
    set(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader));
    set(curl_easy_setopt(c, CURLOPT_HEADERDATA, &reader));
    set(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody));
    set(curl_easy_setopt(c, CURLOPT_WRITEDATA, &reader));
    if (first_error != CURLE_OK)
      return Failed(std::string("option refused: ") + curl_easy_strerror(first_error));

    const CURLcode code = curl_easy_perform(c);
    HttpReply reply;
    reply.last_modified = reader.last_modified();
    reply.etag = reader.etag();
    if (auto body = reader.Finish(EndOf(code))) {
      reply.kind = HttpReply::Kind::kBody;
      reply.body = std::move(*body);
    } else if (reader.NotModified() &&
               !(request.if_modified_since.empty() && request.if_none_match.empty())) {
      reply.kind = HttpReply::Kind::kNotModified;
    } else {
      reply.reason = reader.FinishReason(EndOf(code));
      if (reply.reason.empty()) reply.reason = curl_easy_strerror(code);
    }
    return reply;
  } catch (const std::exception& e) {
    return Failed(e.what());
  } catch (...) {
    return Failed("unexpected error");
  }
}

}  // namespace
}  // namespace gjj

extern "C" __attribute__((visibility("default"))) const gjj::HttpModuleApi* gjj_http_module() {
  static const gjj::HttpModuleApi api{gjj::kHttpModuleAbi, &gjj::InitCurl, &gjj::HostOf, &gjj::Get};
  return &api;
}
