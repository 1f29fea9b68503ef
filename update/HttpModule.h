// What the HTTP module (gjj_http.so) gives the program. The two are built together from this
// header, so C++ types may cross; the entry point has C linkage only so that dlsym finds it.
#pragma once

#include <optional>
#include <string>

#include "HttpFetch.h"

namespace gjj {

struct HttpModuleApi {
  int abi = 0;  // kHttpModuleAbi: a module of another interface is not used
  void (*init)() noexcept = nullptr;
  std::optional<std::string> (*host_header_value)(const std::string& url) noexcept = nullptr;
  HttpReply (*get)(const HttpRequest& request) noexcept = nullptr;
};

inline constexpr int kHttpModuleAbi = 2;
inline constexpr const char* kHttpModuleEntry = "gjj_http_module";

}  // namespace gjj

extern "C" const gjj::HttpModuleApi* gjj_http_module();
