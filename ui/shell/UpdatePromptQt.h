// The update check's questions and the browser, shown by Qt on the GUI thread for the update
// thread.
#pragma once

#include <string>

#include "UpdatePrompt.h"

namespace gjj {

// Each call asks the GUI thread to do the work and waits for the answer. The boxes have no owner
// window and are not modal, so the main window stays usable while one is up; they do not keep the
// application alive either. Construct and use only while the QApplication exists. Called on the
// GUI thread itself, nothing waits: the box still shows, the answer is "No"/"failed".
class UpdatePromptQt final : public IUpdatePrompt {
 public:
  bool AskDownload(const std::string& caption, const std::string& question) override;
  bool OpenUrl(const std::string& url) override;
  void ShowOpenFailure(const std::string& caption, const std::string& message) override;
};

// Starts this run's background version check and rate-table fetch against the publisher's
// addresses of the build; a new table is announced by RateTableNotice.
// Call from the main window's show handler, on the GUI thread. Returns at once; never throws.
void StartUpdateCheck() noexcept;

}  // namespace gjj
