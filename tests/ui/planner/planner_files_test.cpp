// Plan files through the window: saved and opened again unchanged, a failed save that says why
// and leaves the old file, files that open nothing and say which field is wrong, the title, the
// recent list, and the question before unsaved changes are lost.
#include <sys/resource.h>

#include <csignal>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>

#include "DialogFolders.h"
#include "PlanEditor.h"
#include "PlanFiles.h"
#include "fifo_feeder.h"
#include "gjj/planfile/PlanFile.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

class PlannerFilesTest : public PlannerFixture {
 protected:
  bool SaveWithFileSizeLimit(rlim_t bytes) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool result = window_->Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    return result;
  }

  QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

TEST_F(PlannerFilesTest, SavedPlansOpenAgainUnchangedAndTheTitleFollows) {
  SetPlan(CombinedPlan());
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("贷款方案 — 我的房贷*（方案 A）"));
  const QString path = files_.filePath(QStringLiteral("家.gjjplan"));
  save_paths_.push_back(path);
  ASSERT_TRUE(window_->Save());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("贷款方案 — 家.gjjplan（方案 A）"));
  EXPECT_EQ(Read(path).toStdString(), plan::WritePlanFile(CombinedPlan()));

  // A second save goes to the same file without asking.
  Controls().name->setText(QStringLiteral("x"));
  emit Controls().name->textEdited(QStringLiteral("x"));
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("家.gjjplan*")));
  ASSERT_TRUE(window_->Save());

  // A copy of the file opens into a new scenario (the current one has a file), the same plan,
  // nothing unsaved.
  const QString copy = files_.filePath(QStringLiteral("家2.gjjplan"));
  ASSERT_TRUE(QFile::copy(path, copy));
  open_paths_.push_back(copy);
  window_->Open();
  ASSERT_EQ(window_->ScenarioCount(), 2);
  plan::Plan expected = CombinedPlan();
  expected.name = "x";
  EXPECT_EQ(Plan(), expected);
  EXPECT_FALSE(window_->Current().IsDirty());
  EXPECT_EQ(window_->Current().Path(), QFileInfo(copy).absoluteFilePath());
  EXPECT_EQ(PlannerWindow::RecentFiles().value(0), QFileInfo(copy).absoluteFilePath());

  // Version 2 only while the plan uses something of it: here interest by days.
  const QString path2 = files_.filePath(QStringLiteral("按日.gjjplan"));
  Choose(Find<QComboBox>("Accrual"), 0);
  save_paths_.push_back(path2);
  ASSERT_TRUE(window_->SaveAs());
  EXPECT_TRUE(Read(path2).contains("\"version\": 2"));
  EXPECT_TRUE(Read(path2).contains("\"accrual\": \"bank\""));
  Choose(Find<QComboBox>("Accrual"), 1);
  ASSERT_TRUE(window_->Save());
  EXPECT_EQ(Read(path2).toStdString(), plan::WritePlanFile(expected));
  EXPECT_TRUE(Read(path2).contains("\"version\": 1"));
}

TEST_F(PlannerFilesTest, AFailedSaveSaysWhyAndLeavesTheOldFile) {
  SetPlan(CombinedPlan());
  const QString path = files_.filePath(QStringLiteral("old.gjjplan"));
  save_paths_.push_back(path);
  ASSERT_TRUE(window_->Save());
  const QByteArray old = Read(path);

  Controls().name->setText(QStringLiteral("new"));
  emit Controls().name->textEdited(QStringLiteral("new"));
  // The disk takes only the first 64 bytes of the new file (as a full disk would): the write
  // fails part-way, and the old file stays as it was.
  EXPECT_FALSE(SaveWithFileSizeLimit(64));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("无法保存到"))) << messages_[0].toStdString();
  // The reason is the write that failed, in Chinese, not the part-way write that had none.
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("文件太大，超出了系统允许的文件大小")))
      << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("原来的文件没有改动")));
  EXPECT_EQ(Read(path), old);
  EXPECT_TRUE(window_->Current().IsDirty());
  EXPECT_EQ(Plan().name, "new");
  EXPECT_EQ(window_->ScenarioCount(), 1);
}

TEST_F(PlannerFilesTest, APipeOrDeviceOpensNothingAndNeverBlocksTheWindow) {
  // Were the pipe read, its writer would hand over a good plan; a window that refuses it is told
  // why and stays as it was.
  const QString fifo = files_.filePath(QStringLiteral("p.gjjplan"));
  FifoFeeder feeder(fifo, plan::WritePlanFile(CombinedPlan()));
  ASSERT_TRUE(feeder.made());
  open_paths_.push_back(fifo);
  window_->Open();                        // 打开…
  EXPECT_FALSE(window_->OpenFile(fifo));  // the command line, 最近打开
  EXPECT_FALSE(window_->OpenFile(QStringLiteral("/dev/zero")));
  ASSERT_EQ(messages_.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_TRUE(messages_[i].contains(QStringLiteral("p.gjjplan"))) << messages_[i].toStdString();
    EXPECT_TRUE(messages_[i].contains(QStringLiteral("这是一个管道（FIFO），不是普通文件")))
        << messages_[i].toStdString();
  }
  EXPECT_TRUE(messages_[2].contains(QStringLiteral("这是一个设备，不是普通文件")))
      << messages_[2].toStdString();
  EXPECT_FALSE(feeder.fed());
  EXPECT_EQ(window_->ScenarioCount(), 1);
  EXPECT_TRUE(window_->Current().IsPristine());
}

TEST_F(PlannerFilesTest, ASaveIntoAMissingFolderFailsAndAPlanWithAnErrorIsNotSaved) {
  SetPlan(CombinedPlan());
  save_paths_.push_back(files_.filePath(QStringLiteral("no/such/folder/a.gjjplan")));
  EXPECT_FALSE(window_->SaveAs());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("无法保存到")));

  // A plan with an error would open nothing later: the window says what to fix instead.
  plan::Plan bad = CombinedPlan();
  bad.events[0].date = Day("2099-01-01");
  SetPlan(bad);
  const QString path = files_.filePath(QStringLiteral("bad.gjjplan"));
  save_paths_.push_back(path);
  EXPECT_FALSE(window_->SaveAs());
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_TRUE(messages_[1].contains(QStringLiteral("有误，未保存"))) << messages_[1].toStdString();
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PlannerFilesTest, NoDialogStartsInAFolderWhereTheLastWriteFailed) {
  ForgetDialogFolders();
  SetPlan(CombinedPlan());
  const QString sub = files_.filePath(QStringLiteral("sub"));
  ASSERT_TRUE(QDir(files_.path()).mkdir(QStringLiteral("sub")));
  const QString path = sub + QStringLiteral("/a.gjjplan");
  save_paths_.push_back(path);
  ASSERT_TRUE(window_->SaveAs());

  // The folder goes away: Ctrl+S fails there, and neither save-as, nor the CSV export, nor the
  // open dialog (whose newest recent file is there) starts in it again.
  ASSERT_TRUE(QDir(files_.path()).rename(QStringLiteral("sub"), QStringLiteral("gone")));
  window_->Current().Edit(QStringLiteral("test"), {}, [](plan::Plan& p) { p.name = "改"; });
  EXPECT_FALSE(window_->Save());
  ASSERT_TRUE(QDir(files_.path()).mkdir(QStringLiteral("sub")));  // back, but its write failed
  save_paths_.push_back({});
  EXPECT_FALSE(window_->SaveAs());
  save_paths_.push_back({});
  window_->ExportCsv();
  open_paths_.push_back({});
  window_->Open();
  ASSERT_EQ(suggested_.size(), 4u);
  const QString good = GoodDialogFolder();
  EXPECT_NE(good, sub);
  EXPECT_EQ(suggested_[1], QDir(good).filePath(QStringLiteral("a.gjjplan")));
  EXPECT_EQ(QFileInfo(suggested_[2]).absolutePath(), good);
  EXPECT_EQ(suggested_[3], good);

  // A write that works makes its folder the start again.
  save_paths_.push_back(path);
  ASSERT_TRUE(window_->SaveAs());
  save_paths_.push_back({});
  window_->ExportCsv();
  ASSERT_EQ(suggested_.size(), 6u);
  EXPECT_EQ(QFileInfo(suggested_[5]).absolutePath(), sub);
  ForgetDialogFolders();
}

TEST_F(PlannerFilesTest, AFileThatIsNoGoodPlanOpensNothingAndNamesTheFieldAndTheReason) {
  const std::string good = plan::WritePlanFile(CombinedPlan());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* expected;  // in the message
  };
  const Case cases[] = {
      {"bad_amount", replaced("\"600000.00\"", "\"-1\""), "parts[0].amount 有误"},
      {"not_json", "{ \"format\": ", "第1行"},
      {"newer_version", replaced("\"version\": 1", "\"version\": 4"),
       "较新版本的程序保存（文件版本 4），本程序只能打开版本 1 至 3 的"},
      {"version_1_with_a_key_of_version_2", replaced("\"name\"", "\"accrual\": \"bank\", \"name\""),
       "accrual"},
      // Beyond 64 bits, and beyond what a JSON reader holds as an integer at all.
      {"newer_version_beyond_int64", replaced("\"version\": 1", "\"version\": 9223372036854775808"),
       "较新版本的程序保存（文件版本 9223372036854775808）"},
      {"newer_version_beyond_uint64",
       replaced("\"version\": 1", "\"version\": 99999999999999999999999"),
       "较新版本的程序保存（文件版本 99999999999999999999999）"},
      {"event_after_last_due", replaced("2027-01-10", "2060-01-10"), "events[1].date 有误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const QString path = WriteFile(QString::fromUtf8(c.name) + QStringLiteral(".gjjplan"), c.text);
    const plan::Plan before = Plan();
    EXPECT_FALSE(window_->OpenFile(path));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].contains(QString::fromUtf8(c.expected))) << messages_[0].toStdString();
    EXPECT_EQ(window_->ScenarioCount(), 1);
    EXPECT_EQ(Plan(), before);
  }
  messages_.clear();
  EXPECT_FALSE(window_->OpenFile(files_.filePath(QStringLiteral("missing.gjjplan"))));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("文件不存在"))) << messages_[0].toStdString();
}

TEST_F(PlannerFilesTest, ClosingWithUnsavedChangesAsksFirst) {
  SetPlan(CombinedPlan());
  save_choices_.push_back(SaveChoice::kCancel);
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(asked_.size(), 1u);

  // "Save" saves, then closes.
  const QString path = files_.filePath(QStringLiteral("kept.gjjplan"));
  save_choices_.push_back(SaveChoice::kSave);
  save_paths_.push_back(path);
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(Read(path).toStdString(), plan::WritePlanFile(CombinedPlan()));
}

// A plan that is in no file is unsaved however it came: made by a dialog (能贷多少's 生成贷款方案,
// the calculator's inputs) or copied from another scenario. Only the blank plan every window
// starts from closes without a question.
TEST_F(PlannerFilesTest, APlanInNoFileIsUnsavedUntilSaved) {
  EXPECT_FALSE(window_->Current().IsDirty());  // the blank plan
  window_->OpenPlan(CombinedPlan());
  ASSERT_EQ(window_->ScenarioCount(), 1);  // it takes the blank plan's place
  EXPECT_TRUE(window_->Current().IsDirty());
  EXPECT_EQ(window_->ScenarioTabs()->tabText(0), QStringLiteral("方案 A*"));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("贷款方案 — 我的房贷*（方案 A）"));
  // A second plan from a dialog never replaces the first one unasked.
  window_->OpenPlan(CombinedPlan());
  EXPECT_EQ(window_->ScenarioCount(), 2);

  // A copy of a saved plan is in no file either.
  save_paths_.push_back(files_.filePath(QStringLiteral("a.gjjplan")));
  ASSERT_TRUE(window_->Save());
  EXPECT_FALSE(window_->Current().IsDirty());
  EXPECT_EQ(window_->ScenarioTabs()->tabText(1), QStringLiteral("方案 B"));
  window_->DuplicateScenario();
  EXPECT_TRUE(window_->Current().IsDirty());
  EXPECT_EQ(window_->ScenarioTabs()->tabText(2), QStringLiteral("方案 C*"));

  // Closing asks for A and C, not for B; A is dropped, C kept.
  save_choices_ = {SaveChoice::kDiscard, SaveChoice::kCancel};
  EXPECT_FALSE(window_->close());
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_TRUE(asked_[0].contains(QStringLiteral("方案 A")));
  EXPECT_TRUE(asked_[1].contains(QStringLiteral("方案 C")));
}

// A file open in one scenario is not opened into a second one: that one is shown. Saving over a
// file that changed since it was read or written asks first; saying no leaves it and the plan as
// they are.
TEST_F(PlannerFilesTest, AFileIsOpenOnceAndAChangedFileIsNotOverwrittenUnasked) {
  SetPlan(CombinedPlan());
  const QString path = files_.filePath(QStringLiteral("x.gjjplan"));
  save_paths_.push_back(path);
  ASSERT_TRUE(window_->Save());
  window_->NewScenario();
  ASSERT_EQ(window_->CurrentScenario(), 1);
  open_paths_.push_back(path);
  window_->Open();
  EXPECT_EQ(window_->ScenarioCount(), 2);
  EXPECT_EQ(window_->CurrentScenario(), 0);
  window_->SetCurrentScenario(1);
  ASSERT_TRUE(window_->OpenFile(path));  // as from 最近打开, by another spelling of the path
  EXPECT_EQ(window_->ScenarioCount(), 2);
  EXPECT_EQ(window_->CurrentScenario(), 0);
  EXPECT_TRUE(window_->OpenFile(files_.filePath(QStringLiteral("./x.gjjplan"))));
  EXPECT_EQ(window_->ScenarioCount(), 2);

  // Another program writes the file; the plan shown is changed and saved.
  plan::Plan theirs = CombinedPlan();
  theirs.name = "CCC";
  WriteFile(QStringLiteral("x.gjjplan"), plan::WritePlanFile(theirs));
  Controls().name->setText(QStringLiteral("BBB"));
  emit Controls().name->textEdited(QStringLiteral("BBB"));
  overwrite_answers_.push_back(false);
  EXPECT_FALSE(window_->Save());
  ASSERT_EQ(overwrite_asked_.size(), 1u);
  EXPECT_EQ(Read(path).toStdString(), plan::WritePlanFile(theirs));
  EXPECT_TRUE(window_->Current().IsDirty());
  overwrite_answers_.push_back(true);
  EXPECT_TRUE(window_->Save());
  EXPECT_EQ(Plan().name, "BBB");
  EXPECT_TRUE(Read(path).contains("BBB"));
  EXPECT_FALSE(window_->Current().IsDirty());
  EXPECT_EQ(overwrite_asked_.size(), 2u);

  // Written by this window itself: the next save asks nothing. Nor when the file is gone.
  Controls().name->setText(QStringLiteral("B2"));
  emit Controls().name->textEdited(QStringLiteral("B2"));
  EXPECT_TRUE(window_->Save());
  ASSERT_TRUE(QFile::remove(path));
  Controls().name->setText(QStringLiteral("B3"));
  emit Controls().name->textEdited(QStringLiteral("B3"));
  EXPECT_TRUE(window_->Save());
  EXPECT_TRUE(Read(path).contains("B3"));
  EXPECT_EQ(overwrite_asked_.size(), 2u);
}

TEST_F(PlannerFilesTest, DiscardedChangesCloseAndTheWindowRemembersItsSize) {
  SetPlan(CombinedPlan());
  const QSize available = window_->screen()->availableGeometry().size();
  const QSize size(available.width(), available.height() - 100);  // on the screen
  window_->resize(size);
  save_choices_.push_back(SaveChoice::kDiscard);
  EXPECT_TRUE(window_->close());
  PlannerWindow again(rates_.get());
  EXPECT_EQ(again.size(), size);
}

TEST_F(PlannerFilesTest, TheCommandLinePlanFileOpensInThePlanner) {
  // As gjj --plan FILE and gjj FILE.gjjplan do: a new window, the file opened in it.
  const QString path =
      WriteFile(QStringLiteral("cmd.gjjplan"), plan::WritePlanFile(CombinedPlan()));
  PlannerWindow window(rates_.get());
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  ASSERT_TRUE(window.OpenFile(path));
  EXPECT_EQ(window.ScenarioCount(), 1);  // the untouched new plan is replaced
  EXPECT_EQ(window.Current().Plan(), CombinedPlan());
  EXPECT_TRUE(window.Outcome(0).Ok());
  EXPECT_EQ(window.ScenarioTabs()->tabText(0), QStringLiteral("方案 A"));
}

}  // namespace
}  // namespace gjj::ui_test
