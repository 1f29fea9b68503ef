// A newer rate table arriving while the planner is open: the table is reloaded at once, the
// results on screen change only when the user agrees on the bar over them.
#include <QAccessibleEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "Accessibility.h"
#include "PartEditor.h"
#include "PlanEditor.h"
#include "PlanResultsView.h"
#include "RateTableNotice.h"
#include "RatesUpdateBar.h"
#include "fifo_feeder.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

const QString kNewNote = QStringLiteral("利率表更新至 2026-06-22（网络）");
const QString kOldNote = QStringLiteral("利率表更新至 2025-05-20（内置）");

// The commercial part's row on the first due date from `from` on.
const plan::PartRow& LprRow(const PlanOutcome& outcome, const char* from) {
  for (const plan::PlanRow& row : outcome.result->rows)
    if (row.date >= Day(from))
      for (const plan::PartRow& part : row.parts)
        if (part.part == 1) return part;
  throw std::logic_error("no row of the LPR part");
}

class PlannerRatesTest : public PlannerFixture {
 protected:
  void SetUp() override {
    PlannerFixture::SetUp();
    SetAccessibleEventObserver([this](const QAccessibleEvent& event) {
      if (event.type() == QAccessible::Alert) alerts_.push_back(event.object());
    });
    // CombinedPlan's commercial part is repriced each 1 January: a new 5-year LPR of June 2026
    // reaches it from January 2027.
    SetPlan(CombinedPlan());
    ASSERT_TRUE(Outcome().Ok());
    old_ = Outcome();
  }
  void TearDown() override {
    SetAccessibleEventObserver({});
    PlannerFixture::TearDown();
  }

  // The standard layers with the build tree's table as the shipped one and a temporary XDG data
  // folder for the downloaded and the user's tables.
  std::vector<DataLayer> Layers() override {
    const std::string xdg = xdg_.filePath(QStringLiteral("data")).toStdString();
    return plan::StandardRateLayers(xdg_.filePath(QStringLiteral("bin")).toStdString(),
                                    GJJ_TEST_RATES_PATH, xdg.c_str(), nullptr);
  }
  QString XdgFile(const char* name) {
    QDir().mkpath(xdg_.filePath(QStringLiteral("data/gjj")));
    return xdg_.filePath(QStringLiteral("data/gjj/") + QString::fromLatin1(name));
  }
  void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // What the background fetch does after storing a newer table.
  void NewTableArrives() {
    Write(XdgFile("rates-downloaded.json"),
          R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2026-06-22","3.30"]]}})");
    emit RateTableNotice::Instance()->updated(kNewNote);
    QCoreApplication::processEvents();
  }

  // An edit of the plan (the same one would change nothing).
  static plan::Plan Renamed() {
    plan::Plan renamed = CombinedPlan();
    renamed.name = "改名";
    return renamed;
  }

  RatesUpdateBar& Bar() const { return *Find<RatesUpdateBar>("RatesUpdateBar"); }
  QString Footer() const { return Find<QLabel>("RatesNote")->text(); }
  QString PartNote(int k) const { return Part(k).rate_now->text(); }

  // The LPR part's rate from its first repricing after the new entry.
  plan::Rate Rate2027() const { return LprRow(Outcome(), "2027-02-01").rate; }
  plan::Rate OldRate2027() const { return LprRow(old_, "2027-02-01").rate; }
  static constexpr std::int64_t kLprDrop = 2000;  // 3.50 % -> 3.30 %

  QTemporaryDir xdg_;
  PlanOutcome old_;
  std::vector<QObject*> alerts_;
};

TEST_F(PlannerRatesTest, NewTableIsOfferedOnABarWhileTheResultsStay) {
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_TRUE(Footer().startsWith(kOldNote)) << Footer().toStdString();
  // Worded as the command line words it.
  EXPECT_TRUE(Footer().endsWith(QStringLiteral("；此后各期按已知的最新利率计算")))
      << Footer().toStdString();
  EXPECT_TRUE(PartNote(1).endsWith(kOldNote)) << PartNote(1).toStdString();

  NewTableArrives();

  EXPECT_EQ(window_->Rates().KnownUntilText(), kNewNote);
  EXPECT_TRUE(Bar().isVisible());
  EXPECT_TRUE(Find<QLabel>("RatesUpdateText")
                  ->text()
                  .startsWith(QStringLiteral("利率表已更新 — ") + kNewNote))
      << Find<QLabel>("RatesUpdateText")->text().toStdString();
  // The figures on screen are still those of the old table, and say so.
  EXPECT_EQ(Outcome().result, old_.result);
  EXPECT_TRUE(Footer().startsWith(kOldNote)) << Footer().toStdString();
  EXPECT_TRUE(PartNote(1).endsWith(kOldNote)) << PartNote(1).toStdString();
  // A screen reader hears of it once, and each choice has a name.
  EXPECT_EQ(std::count(alerts_.begin(), alerts_.end(), Find<QLabel>("RatesUpdateText")), 1);
  EXPECT_FALSE(Find<QPushButton>("RatesRecalculate")->accessibleName().isEmpty());
  EXPECT_FALSE(Find<QPushButton>("RatesKeep")->accessibleName().isEmpty());
  EXPECT_NE(Find<QPushButton>("RatesRecalculate")->accessibleName(),
            Find<QPushButton>("RatesKeep")->accessibleName());
}

TEST_F(PlannerRatesTest, RecalculateUsesTheNewTableFromTheNextRepricing) {
  NewTableArrives();
  const int edits = window_->Current().UndoStack()->count();
  const bool dirty = window_->Current().IsDirty();
  Click(Find<QPushButton>("RatesRecalculate"));
  QCoreApplication::processEvents();

  EXPECT_TRUE(Bar().isHidden());
  ASSERT_TRUE(Outcome().Ok());
  EXPECT_EQ(Rate2027().e4, OldRate2027().e4 - kLprDrop);
  EXPECT_NE(LprRow(Outcome(), "2027-02-01").payment, LprRow(old_, "2027-02-01").payment);
  // Before the repricing nothing changes.
  EXPECT_EQ(LprRow(Outcome(), "2026-12-01").payment, LprRow(old_, "2026-12-01").payment);
  EXPECT_TRUE(Footer().startsWith(kNewNote)) << Footer().toStdString();
  EXPECT_TRUE(PartNote(1).endsWith(kNewNote)) << PartNote(1).toStdString();
  // Recalculating is no edit of the plan: nothing to undo, nothing new to save.
  EXPECT_EQ(window_->Current().UndoStack()->count(), edits);
  EXPECT_EQ(window_->Current().IsDirty(), dirty);
}

TEST_F(PlannerRatesTest, KeepLeavesTheResultsUntilTheNextEdit) {
  NewTableArrives();
  Click(Find<QPushButton>("RatesKeep"));
  QCoreApplication::processEvents();

  EXPECT_TRUE(Bar().isHidden());
  EXPECT_EQ(Outcome().result, old_.result);
  EXPECT_TRUE(Footer().startsWith(kOldNote)) << Footer().toStdString();

  // The user was told: the next edit computes with the table in use.
  SetPlan(Renamed());
  EXPECT_EQ(Rate2027().e4, OldRate2027().e4 - kLprDrop);
  EXPECT_TRUE(Footer().startsWith(kNewNote)) << Footer().toStdString();
  EXPECT_TRUE(Bar().isHidden());
}

TEST_F(PlannerRatesTest, ScenariosOpenedAfterwardsUseTheNewTableAndTheBarWaitsForTheOthers) {
  NewTableArrives();
  window_->DuplicateScenario();  // 方案 B, from A's plan
  ASSERT_EQ(window_->CurrentScenario(), 1);
  EXPECT_EQ(Rate2027().e4, OldRate2027().e4 - kLprDrop);
  EXPECT_TRUE(Footer().startsWith(kNewNote)) << Footer().toStdString();
  EXPECT_EQ(window_->Outcome(0).result, old_.result);
  EXPECT_TRUE(Bar().isVisible()) << "方案 A still has the old table's results";

  // Once A is edited too, every scenario is on the new table: nothing is left to offer.
  window_->SetCurrentScenario(0);
  SetPlan(Renamed());
  EXPECT_EQ(Rate2027().e4, OldRate2027().e4 - kLprDrop);
  EXPECT_TRUE(Bar().isHidden());
}

TEST_F(PlannerRatesTest, AnUnreadableTableKeepsTheOneInUseAndOffersNothing) {
  Write(XdgFile("rates.json"), "{\"format\":");
  emit RateTableNotice::Instance()->updated(kNewNote);
  QCoreApplication::processEvents();

  EXPECT_FALSE(window_->Rates().Problem().isEmpty());
  EXPECT_EQ(window_->Rates().KnownUntilText(), kOldNote);
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_EQ(Outcome().result, old_.result);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PlannerRatesTest, AUserTableThatIsAPipeIsRefusedWithoutWaiting) {
  // Were the pipe read, its writer would hand over a good table.
  QFile good(QStringLiteral(GJJ_TEST_RATES_PATH));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  FifoFeeder feeder(XdgFile("rates.json"), good.readAll().toStdString());
  ASSERT_TRUE(feeder.made());
  emit RateTableNotice::Instance()->updated(kNewNote);
  QCoreApplication::processEvents();

  EXPECT_TRUE(
      window_->Rates().Problem().contains(QStringLiteral("这是一个管道（FIFO），不是普通文件")))
      << window_->Rates().Problem().toStdString();
  EXPECT_FALSE(feeder.fed());
  EXPECT_EQ(window_->Rates().KnownUntilText(), kOldNote);
  EXPECT_EQ(Outcome().result, old_.result);
}

// The window opened over a user table that cannot be used: garbage, or a pipe in its place.
class PlannerBrokenUserRatesTest : public PlannerRatesTest,
                                   public ::testing::WithParamInterface<bool> {
 protected:
  bool Pipe() const { return GetParam(); }
  void SetUp() override {
    if (Pipe()) {
      feeder_ = std::make_unique<FifoFeeder>(XdgFile("rates.json"), std::string(kGoodUserTable));
      ASSERT_TRUE(feeder_->made());
    } else {
      Write(XdgFile("rates.json"), "garbage{");
    }
    broken_rates_expected_ = true;
    PlannerRatesTest::SetUp();
  }
  static constexpr const char* kGoodUserTable =
      R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2026-06-22","3.30"]]}})";
  std::unique_ptr<FifoFeeder> feeder_;
};

TEST_P(PlannerBrokenUserRatesTest, IsLeftOutAndNamedWhileTheTablesBelowStayInUse) {
  const QString path = XdgFile("rates.json");
  // The shipped table computes the plan; the user's file is named with its problem.
  EXPECT_EQ(window_->Rates().KnownUntilText(), kOldNote);
  EXPECT_TRUE(PartNote(1).endsWith(kOldNote)) << PartNote(1).toStdString();
  EXPECT_TRUE(Footer().startsWith(kOldNote)) << Footer().toStdString();
  EXPECT_TRUE(Footer().contains(QStringLiteral("“") + path + QStringLiteral("”")))
      << Footer().toStdString();
  if (Pipe()) {
    EXPECT_TRUE(Footer().contains(QStringLiteral("管道（FIFO）"))) << Footer().toStdString();
    EXPECT_FALSE(feeder_->fed());
  }
  EXPECT_TRUE(reports_.empty());

  // Mended: the next recalculation reads it, with no restart and no notice of a fetch.
  feeder_.reset();
  QFile::remove(path);
  Write(path, kGoodUserTable);
  SetPlan(Renamed());
  ASSERT_TRUE(Outcome().Ok());
  EXPECT_EQ(Rate2027().e4, OldRate2027().e4 - kLprDrop);
  EXPECT_TRUE(Footer().startsWith(QStringLiteral("利率表更新至 2026-06-22（用户文件）")))
      << Footer().toStdString();
  EXPECT_FALSE(Footer().contains(path)) << Footer().toStdString();
  EXPECT_TRUE(window_->Rates().Problem().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(GarbageOrPipe, PlannerBrokenUserRatesTest, ::testing::Bool());

}  // namespace
}  // namespace gjj::ui_test
