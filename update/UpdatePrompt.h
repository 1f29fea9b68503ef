// What the version check needs from the user interface. Called from the update thread.
#pragma once

#include <string>

namespace gjj {

class IUpdatePrompt {
 public:
  virtual ~IUpdatePrompt() = default;

  // Shows a question with Yes and No and the information icon; true only for Yes.
  virtual bool AskDownload(const std::string& caption, const std::string& question) = 0;

  // Opens `url` in the default web browser; false when that failed.
  virtual bool OpenUrl(const std::string& url) = 0;

  // Shows a message with an OK button and the information icon.
  virtual void ShowOpenFailure(const std::string& caption, const std::string& message) = 0;
};

}  // namespace gjj
