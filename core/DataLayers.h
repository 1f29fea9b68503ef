// Data read in layers, each one's entries replacing or adding to those below it: the file shipped
// with the program, the files kept in the user's XDG data folder, or a file named for one run
// (`--rates`, `--quota`) in place of them all. The rate and quota tables are read this way; each
// brings its own reader and merge.
#pragma once

#include <sys/types.h>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "TextFile.h"

namespace gjj {

enum class LayerKind {
  kShipped,     // installed with the program
  kDownloaded,  // stored by the background fetch
  kUser,        // the user's own file
  kGiven,       // named for one run
};

struct DataLayer {
  std::filesystem::path path;
  bool optional = false;  // a file that does not exist is left out; one that exists must be good
  LayerKind kind = LayerKind::kGiven;
};

// What to do with a layer that exists but cannot be used: stop there (the command line, which
// refuses to compute with a table other than the one asked for), or leave it out and go on with
// the others (a window, which says so and keeps working with the layers below).
enum class BadLayers { kStop, kLeaveOut };

// A layer that could not be used, with the reader's own problem.
template <class Problem>
struct LayerProblem {
  std::filesystem::path path;
  Problem problem;
};

// Reads the layers bottom to top. For each file there is, `use(layer, text)` returns nullopt when
// the layer was taken in, else its problem; a file that cannot be read gives
// `unreadable(FileProblem)`. An optional layer whose file does not exist is left out quietly.
// Returns the layers that could not be used: with kStop at most one, the last layer looked at.
template <class Problem, class Use, class Unreadable>
std::vector<LayerProblem<Problem>> ReadLayers(const std::vector<DataLayer>& layers,
                                              std::size_t limit, FileKinds kinds, BadLayers bad,
                                              const Use& use, const Unreadable& unreadable) {
  std::vector<LayerProblem<Problem>> problems;
  for (const DataLayer& layer : layers) {
    auto text = ReadTextFile(layer.path, limit, kinds);
    std::optional<Problem> problem;
    if (const auto* file = std::get_if<FileProblem>(&text)) {
      if (layer.optional && (file->error == ENOENT || file->error == ENOTDIR)) continue;
      problem = unreadable(*file);
    } else {
      problem = use(layer, std::get<std::string>(text));
    }
    if (!problem) continue;
    problems.push_back({layer.path, std::move(*problem)});
    if (bad == BadLayers::kStop) break;
  }
  return problems;
}

// What the layers' files are now, to tell whether reading them again could give something else:
// equal stamps mean no file was written, replaced, added or removed in between (to the
// resolution of the file system's clock).
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::timespec modified{};
  std::timespec changed{};
  friend bool operator==(const FileStamp& a, const FileStamp& b);
};
std::vector<FileStamp> StampLayers(const std::vector<DataLayer>& layers);

// An XDG base folder: the variable's value when it is an absolute path, else HOME/fallback
// ("~/.local/share" for data, "~/.local/state" for state); empty without a home.
//   ("/x", "/h", ".local/share") -> "/x";  ("rel", "/h", ".local/share") -> "/h/.local/share"
std::filesystem::path XdgFolder(const char* value, const char* home,
                                const std::filesystem::path& fallback);

// This program's folder for its data files: gjj/ in $XDG_DATA_HOME (else ~/.local/share); empty
// without a home.
std::filesystem::path XdgDataFolder(const char* xdg_data_home, const char* home);

// A file shipped with the program: <program_dir>/../share/gjj/<name> when that exists (a build
// tree, or an installation moved elsewhere), else `installed`.
std::filesystem::path ShippedFile(const std::filesystem::path& program_dir,
                                  const std::filesystem::path& installed, std::string_view name);

}  // namespace gjj
