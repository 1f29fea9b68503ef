// Runs the built gjj-cli in a shell with a chosen locale and collects what it leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace gjj::cli::testing {

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The command line that runs gjj-cli with `args` under LC_ALL=`locale`.
inline std::string CliCommand(const std::vector<std::string>& args, const std::string& locale) {
  std::string command = "LC_ALL=" + ShellQuote(locale) + " " + ShellQuote(GJJ_CLI_PATH);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  return command;
}

// Runs `command` (a shell text whose stdout and stderr are captured) and returns its exit code.
// A temporary file name of this process alone (CTest may run tests side by side).
inline std::string TempPath(const std::string& stem) {
  static int counter = 0;
  return ::testing::TempDir() + "gjj_cli_" + std::to_string(::getpid()) + "_" +
         std::to_string(++counter) + "_" + stem;
}

inline CliResult RunShell(const std::string& command) {
  const std::string out_path = TempPath("out.txt");
  const std::string err_path = TempPath("err.txt");
  const int status = std::system(
      ("{ " + command + "; } >" + ShellQuote(out_path) + " 2>" + ShellQuote(err_path)).c_str());
  CliResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return result;
}

inline CliResult RunCli(const std::vector<std::string>& args, const std::string& locale = "C") {
  return RunShell(CliCommand(args, locale));
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line with its runs of blanks squeezed to one, for aligned table output.
inline std::string Squeezed(const std::string& line) {
  std::istringstream in(line);
  std::string word, squeezed;
  while (in >> word) squeezed += (squeezed.empty() ? "" : " ") + word;
  return squeezed;
}

// What a run left: the exit code, and a text each stream must contain (empty: nothing at all).
inline void ExpectOutcome(const CliResult& result, int exit_code, const std::string& stdout_has,
                          const std::string& stderr_has) {
  EXPECT_EQ(result.exit_code, exit_code);
  if (stdout_has.empty()) {
    EXPECT_EQ(result.out, "");
  } else {
    EXPECT_NE(result.out.find(stdout_has), std::string::npos) << result.out;
  }
  if (stderr_has.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(stderr_has), std::string::npos) << result.err;
  }
}

// A folder of one test's own, removed with it; files are written into it by relative name.
class TestFolder {
 public:
  TestFolder() : path_(TempPath("dir")) { std::filesystem::create_directories(path_); }
  ~TestFolder() { std::filesystem::remove_all(path_); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes the file (and its folders); returns its path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace gjj::cli::testing
