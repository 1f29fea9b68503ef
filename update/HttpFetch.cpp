#include "HttpFetch.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "HttpModule.h"

namespace gjj {
namespace {

// Where the module is: beside the program's folder as installed (<prefix>/lib/<multiarch>/gjj) and
// as built (<build>/lib/<multiarch>/gjj), then where this build put it, for programs elsewhere in
// the build tree (tests).
std::vector<std::filesystem::path> ModulePlaces() {
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) places.push_back(exe.parent_path() / GJJ_HTTP_MODULE_FROM_BIN);
  places.emplace_back(GJJ_HTTP_MODULE_BUILD_PATH);
  return places;
}

// The module's table, or nullptr when no place holds a module of this build's interface. The
// module stays loaded: the update thread may still use it at exit.
const HttpModuleApi* LoadModule() {
  std::string why = "not found";
  for (const auto& place : ModulePlaces()) {
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      if (const char* error = ::dlerror()) why = error;
      continue;
    }
    using Entry = const HttpModuleApi* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kHttpModuleEntry));
    const HttpModuleApi* api = entry != nullptr ? entry() : nullptr;
    if (api != nullptr && api->abi == kHttpModuleAbi) return api;
    why = place.string() + ": not a module of this build";
    ::dlclose(handle);
  }
  std::fprintf(stderr, "gjj: no HTTP module, nothing is fetched (%s)\n", why.c_str());
  return nullptr;
}

const HttpModuleApi* Module() {
  static std::once_flag once;
  static const HttpModuleApi* api = nullptr;
  std::call_once(once, [] {
    try {
      api = LoadModule();
      if (api != nullptr) api->init();
    } catch (...) {
      api = nullptr;
    }
  });
  return api;
}

}  // namespace

void InitHttpOnce() {
  Module();
}

std::optional<std::string> HostHeaderValue(const std::string& url) {
  const HttpModuleApi* api = Module();
  return api != nullptr ? api->host_header_value(url) : std::nullopt;
}

HttpReply HttpGet(const HttpRequest& request) {
  const HttpModuleApi* api = Module();
  if (api == nullptr) {
    HttpReply reply;
    reply.reason = "no module";
    return reply;
  }
  return api->get(request);
}

std::optional<std::string> HttpGetBody(const std::string& url, const HttpLimits& limits) {
  try {
    HttpReply reply = HttpGet({url, limits, {}, {}});
    if (reply.kind != HttpReply::Kind::kBody) return std::nullopt;
    return std::move(reply.body);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace gjj
