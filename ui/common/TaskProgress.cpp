#include "TaskProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <utility>

namespace gjj {

TaskProgress::TaskProgress(QString label, QWidget* parent)
    : label_(std::move(label)), parent_(parent) {
  clock_.start();
}

TaskProgress::~TaskProgress() = default;

bool TaskProgress::Update(std::int64_t done, std::int64_t total) {
  constexpr qint64 kShowAfterMs = 300;  // shorter tasks show no progress window
  constexpr qint64 kRepaintEveryMs = 30;
  const qint64 now = clock_.elapsed();
  if (!dialog_) {
    if (now < kShowAfterMs) return true;
    dialog_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("取消"), 0,
                                                static_cast<int>(total), parent_);
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    dialog_->show();
  } else if (now - last_update_ < kRepaintEveryMs) {
    return true;
  }
  last_update_ = now;
  dialog_->setValue(static_cast<int>(done));
  QCoreApplication::processEvents();  // the windows keep repainting, Cancel gets through
  return !dialog_->wasCanceled();
}

}  // namespace gjj
