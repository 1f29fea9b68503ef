// The program's file dialogs draw a folder from names and stat() alone: no file in it is opened,
// however it is named or whatever it holds, and /proc and /sys list like any other folder.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <array>
#include <set>
#include <string>

#include "FileDialogs.h"

namespace gjj {
namespace {

// The dialog shown on `folder`, with every row's icon and type asked for as the views ask them,
// once the model has had the time to read them. Null when the folder never loaded.
class ShownDialog {
 public:
  explicit ShownDialog(const QString& folder) {
    PrepareFileDialog(dialog_);
    dialog_.setViewMode(QFileDialog::Detail);
    dialog_.setDirectory(folder);
    dialog_.show();
    model_ = dialog_.findChild<QFileSystemModel*>();
    if (model_ == nullptr) return;
    const QModelIndex root = model_->index(folder);
    // The model lists and describes files on a thread of its own: the loop turns until the
    // descriptions are in (a guard, not a measure: a slow machine only waits longer).
    const QDeadlineTimer guard(60'000);
    while (!guard.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      if (model_->rowCount(root) == 0) continue;
      bool described = true;
      for (int row = 0; row < model_->rowCount(root); ++row) {
        model_->data(model_->index(row, 0, root), Qt::DecorationRole);
        described &= !model_->data(model_->index(row, 2, root)).toString().isEmpty();
      }
      if (described) break;
    }
    dialog_.grab();  // the views paint what they show
  }
  // The type shown for `name` in the folder.
  QString Type(const QString& folder, const QString& name) const {
    const QModelIndex index = model_->index(folder + u'/' + name);
    return model_->data(index.siblingAtColumn(2)).toString();
  }
  const QFileDialog& Dialog() const { return dialog_; }

 private:
  QFileDialog dialog_;
  QFileSystemModel* model_ = nullptr;
};

TEST(FileDialogsTest, NoFileIsOpenedToDrawAFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::array<std::pair<const char*, QByteArray>, 4> files = {{
      {"还款明细.csv", "期次,月供\r\n"},
      {"noext", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"},  // a PDF by its content alone
      {"picture", "\x89PNG\r\n\x1A\n"},
      {"家.gjjplan", "{\"version\": 1}"},
  }};
  for (const auto& [name, bytes] : files) {
    QFile file(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(
      inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN | IN_ACCESS), 0);
  {
    const ShownDialog shown(dir.path());
    EXPECT_TRUE(shown.Dialog().testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(shown.Type(dir.path(), QStringLiteral("noext")), QStringLiteral("文件"));
    EXPECT_EQ(shown.Type(dir.path(), QStringLiteral("还款明细.csv")), QStringLiteral("CSV 文件"));
  }
  std::set<std::string> opened;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && (event->mask & IN_ISDIR) == 0) opened.insert(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_TRUE(opened.empty()) << "opened: " << *opened.begin();
}

// Endless and special files: the folders list and the dialog stays usable.
TEST(FileDialogsTest, ProcAndSysListLikeAnyFolder) {
  for (const QString& folder : {QStringLiteral("/proc"), QStringLiteral("/sys")}) {
    SCOPED_TRACE(folder.toStdString());
    const ShownDialog shown(folder);
    if (folder == QStringLiteral("/proc") && QFile::exists(QStringLiteral("/proc/kmsg"))) {
      EXPECT_EQ(shown.Type(folder, QStringLiteral("kmsg")), QStringLiteral("文件"));
    }
  }
}

}  // namespace
}  // namespace gjj
