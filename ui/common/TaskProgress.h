// The progress window of a long task run on the GUI thread: it appears only once the task has
// taken a moment, keeps the windows painted while the task runs and offers Cancel.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace gjj {

class TaskProgress {
 public:
  // The clock starts now; `label` is the window's text, `parent` the window it is modal to.
  TaskProgress(QString label, QWidget* parent);
  ~TaskProgress();
  TaskProgress(const TaskProgress&) = delete;
  TaskProgress& operator=(const TaskProgress&) = delete;

  // Call often while the task runs; false once the user cancelled.
  bool Update(std::int64_t done, std::int64_t total);

 private:
  QString label_;
  QWidget* parent_;
  QElapsedTimer clock_;
  std::unique_ptr<QProgressDialog> dialog_;
  qint64 last_update_ = 0;
};

}  // namespace gjj
