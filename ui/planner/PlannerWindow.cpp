#include "PlannerWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoGroup>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <variant>

#include "AffordDialog.h"
#include "DialogFolders.h"
#include "ErrorReport.h"
#include "EventList.h"
#include "FontSubstitutes.h"
#include "PlanDocument.h"
#include "PlanEditor.h"
#include "PlanExport.h"
#include "PlanFigures.h"
#include "PlanFiles.h"
#include "PlanNames.h"
#include "PlanPrint.h"
#include "PlanResultsView.h"
#include "PlannerClock.h"
#include "PlannerDialogs.h"
#include "PlannerRates.h"
#include "PlannerStyle.h"
#include "ScenarioComparison.h"
#include "gjj/afford/QuotaLayers.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanQueries.h"
#include "gjj/plan/PlanSolvers.h"
#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

const QString kSizeKey = QStringLiteral("planner/size");
const QSize kFirstSize(1200, 760);  // when no screen is known
// The share of the screen's free area a first start takes: a three-part plan has over twenty
// columns to show.
constexpr double kFirstShare = 0.9;
constexpr int kEditorMinWidth = 360;

// The scenario tabs: all of them while they fit, else scrolled, the current one in view. They
// never hold the window wider than the screen.
class ScenarioTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  // Qt's minimum with scroll buttons is two buttons and more, wider than a single short tab: the
  // bar would show an empty box beside "方案 A".
  QSize minimumSizeHint() const override {
    QSize minimum = QTabBar::minimumSizeHint();
    minimum.setWidth(std::min(minimum.width(), sizeHint().width()));
    return minimum;
  }
};

// The free area of the screen `widget` is on, when there is a screen.
std::optional<QSize> AvailableSize(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (screen == nullptr || screen->availableGeometry().isEmpty()) return std::nullopt;
  return screen->availableGeometry().size();
}

// A window size that fits the screen's free area.
QSize FitScreen(QSize size, const QWidget& widget) {
  const auto available = AvailableSize(widget);
  return available ? size.boundedTo(*available) : size;
}

}  // namespace

PlannerWindow::PlannerWindow(PlannerRates* rates, QWidget* parent)
    : QMainWindow(parent),
      rates_(rates),
      quota_layers_(afford::StandardQuotaLayers(
          QCoreApplication::applicationDirPath().toStdString(), afford::kInstalledQuotaPath,
          std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))) {
  if (rates_ == nullptr) {
    own_rates_ = std::make_unique<PlannerRates>();
    rates_ = own_rates_.get();
  }
  setObjectName(QStringLiteral("PlannerWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(PlannerFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  undo_ = new QUndoGroup(this);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  tabs_ = new ScenarioTabBar(central);
  tabs_->setObjectName(QStringLiteral("ScenarioTabs"));
  tabs_->setAccessibleName(QStringLiteral("方案"));
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  // Names are short and not elided: an elided "方案 A" would need more room than the whole. Many
  // tabs scroll instead.
  tabs_->setUsesScrollButtons(true);
  tabs_->setElideMode(Qt::ElideNone);
  auto* add_scenario = new QToolButton(central);
  add_scenario->setText(QStringLiteral("+"));
  add_scenario->setAccessibleName(QStringLiteral("复制当前方案为新方案"));
  add_scenario->setToolTip(QStringLiteral("复制当前方案为新方案，修改后在“对比”中比较"));
  top->addWidget(tabs_);
  top->addWidget(add_scenario);
  top->addStretch();
  layout->addLayout(top);

  auto* splitter = new QSplitter(Qt::Horizontal, central);
  auto* scroll = new QScrollArea(splitter);
  editor_scroll_ = scroll;
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab goes straight to the fields, which scroll into view: the area itself is no stop.
  scroll->setFocusPolicy(Qt::NoFocus);
  editor_ = new PlanEditor(scroll);
  scroll->setWidget(editor_);
  KeepEditorWidth();
  results_ = new PlanResultsView(splitter);
  splitter->addWidget(scroll);
  splitter->addWidget(results_);
  // A wider window widens the results, whose columns need it; the editor keeps its width.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // A small screen (800 × 600) gets the whole window: below the scenario tabs, which always
  // show, the editor and the results scroll together rather than squeeze below the room their
  // fields and figures need.
  auto* window_scroll = new QScrollArea(central);
  window_scroll->setObjectName(QStringLiteral("WindowScroll"));
  window_scroll->setWidgetResizable(true);
  window_scroll->setFrameShape(QFrame::NoFrame);
  window_scroll->setFocusPolicy(Qt::NoFocus);
  window_scroll->setWidget(splitter);
  layout->addWidget(window_scroll, 1);
  setCentralWidget(central);

  BuildMenus();
  connect(tabs_, &QTabBar::currentChanged, this,
          GuardedSlot([this](int index) { SetCurrentScenario(index); }));
  connect(add_scenario, &QToolButton::clicked, this, GuardedSlot([this] { DuplicateScenario(); }));
  connect(editor_, &PlanEditor::inputErrorsChanged, this, GuardedSlot([this] { ShowCurrent(); }));
  connect(editor_, &PlanEditor::solveAsked, this,
          GuardedSlot([this](int index, bool months) { SolvePart(index, months); }));
  // A newer table is used by every edit and new scenario from now on; the results on screen
  // change only when the user asks (重新计算), never under his eyes.
  connect(rates_, &PlannerRates::changed, this, GuardedSlot([this] { OfferNewRates(); }));
  connect(results_, &PlanResultsView::recalculateAsked, this, GuardedSlot([this] {
            for (int i = 0; i < ScenarioCount(); ++i) Recalculate(i);
          }));
  connect(results_, &PlanResultsView::copyAsked, this, GuardedSlot([this] { CopyTable(); }));
  connect(results_, &PlanResultsView::exportAsked, this, GuardedSlot([this] { ExportCsv(); }));
  connect(results_, &PlanResultsView::printAsked, this, GuardedSlot([this] { Print(); }));

  AddScenario(
      std::make_unique<PlanDocument>(plan::defaults::NewPlan(ToPlanDate(PlannerToday())), true));
  const QSize saved = QSettings().value(kSizeKey).toSize();
  if (saved.isValid() && !saved.isEmpty()) {
    // Saved on a larger screen, or by a version that let the window grow past it.
    resize(FitScreen(saved, *this));
  } else if (const auto available = AvailableSize(*this)) {
    resize(*available * kFirstShare);
  } else {
    resize(kFirstSize);
  }
  // The editor gets the width its fields need (its minimum), the results all the rest.
  splitter->setSizes({scroll->minimumWidth(), std::max(width() - scroll->minimumWidth(), 1)});

  // The fields take some of the menus' keys for their own (Ctrl+E, Ctrl+Z, ...): the menus get
  // them first, from every field of the window.
  qApp->installEventFilter(this);
}

PlannerWindow::~PlannerWindow() {
  qApp->removeEventFilter(this);
  // The editor shows a document about to go: let it forget it first.
  editor_->SetDocument(nullptr);
  for (const Scenario& scenario : scenarios_) Detach(scenario);
}

PlanDocument& PlannerWindow::Document(int index) const {
  return *At(index).doc;
}

const PlanOutcome& PlannerWindow::Outcome(int index) const {
  return At(index).outcome;
}

QString PlannerWindow::ScenarioName(int index) const {
  return ScenarioFigures::NameOf(At(index).letter);
}

QString PlannerWindow::DisplayName(int index) const {
  const PlanDocument& doc = Document(index);
  // A name from a file may hold anything: shown in one line, in its order.
  const QString name = OneLineName(doc.Path().isEmpty() ? QString::fromStdString(doc.Plan().name)
                                                        : QFileInfo(doc.Path()).fileName())
                           .trimmed();
  return name.isEmpty() ? QStringLiteral("未命名") : name;
}

void PlannerWindow::AddScenario(std::unique_ptr<PlanDocument> document) {
  document->setParent(nullptr);
  // Letters run A..Z, then on with numbers: a planner rarely needs more than three.
  const int n = next_letter_++;
  scenarios_.push_back(
      {std::move(document), {}, n < 26 ? QString(QChar(u'A' + n)) : QString::number(n + 1)});
  Attach(scenarios_.back());
  const int index = ScenarioCount() - 1;
  Recalculate(index);
  tabs_->addTab(ScenarioName(index));
  SetCurrentScenario(index);
}

void PlannerWindow::Attach(const Scenario& scenario) {
  PlanDocument* doc = scenario.doc.get();
  undo_->addStack(doc->UndoStack());
  connect(doc, &PlanDocument::planChanged, this, GuardedSlot([this, doc] {
            for (int i = 0; i < ScenarioCount(); ++i)
              if (&Document(i) == doc) Recalculate(i);
          }));
  connect(doc, &PlanDocument::dirtyChanged, this, GuardedSlot([this] { UpdateTitle(); }));
  connect(doc, &PlanDocument::pathChanged, this, GuardedSlot([this] { UpdateTitle(); }));
}

void PlannerWindow::Detach(const Scenario& scenario) {
  undo_->removeStack(scenario.doc->UndoStack());
  disconnect(scenario.doc.get(), nullptr, this, nullptr);
  // The editor may show it: it forgets it before it goes.
  editor_->SetDocument(nullptr);
}

void PlannerWindow::SetCurrentScenario(int index) {
  if (index < 0 || index >= ScenarioCount()) return;
  current_ = index;
  {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(index);
  }
  undo_->setActiveStack(Current().UndoStack());
  editor_->SetDocument(&Current());
  // Another scenario's figures never stand for this one's.
  results_->ShowResult(nullptr, PlannerToday());
  ShowCurrent();
  UpdateTitle();
}

void PlannerWindow::Recalculate(int index) {
  rates_->refresh();
  PlanOutcome& outcome = At(index).outcome;
  outcome = EvaluatePlan(Document(index).Plan(), rates_->Table());
  outcome.rates_note = rates_->KnownUntilText();
  outcome.rates_problem = rates_->Problem();
  outcome.rates_version = rates_->Version();
  // Once every scenario has been recalculated with the new table there is nothing to offer.
  if (!AnyOnOlderRates()) results_->HideRatesOffer();
  if (index == current_) ShowCurrent();
  ShowComparison();
  UpdateTitle();
}

bool PlannerWindow::AnyOnOlderRates() const {
  for (const Scenario& scenario : scenarios_)
    if (scenario.outcome.rates_version != rates_->Version()) return true;
  return false;
}

void PlannerWindow::OfferNewRates() {
  if (AnyOnOlderRates()) results_->OfferNewRates(rates_->KnownUntilText());
}

void PlannerWindow::ShowCurrent() {
  if (current_ < 0) return;
  const PlanOutcome& outcome = Outcome(current_);
  const QDate today = PlannerToday();
  editor_->ShowOutcome(outcome, today);
  results_->SetRatesNote(outcome.rates_note, outcome.rates_problem);
  if (editor_->HasInputErrors()) {
    results_->SetStale(true, QStringLiteral("请改正标红的输入"));
  } else if (!outcome.Ok()) {
    const plan::FieldError& first = outcome.errors.front();
    results_->SetStale(true, WindowWording(first));
  } else {
    results_->ShowResult(outcome.result, today, outcome.baseline);
    results_->SetStale(false);
  }
}

void PlannerWindow::ShowComparison() {
  std::vector<ScenarioFigures> figures;
  const plan::Date today = ToPlanDate(PlannerToday());
  for (int i = 0; i < ScenarioCount(); ++i) {
    ScenarioFigures f{At(i).letter, std::nullopt};
    if (Outcome(i).Ok()) f.figures = plan::MakeKeyFigures(*Outcome(i).result, today);
    figures.push_back(f);
  }
  results_->ShowComparison(figures);
}

void PlannerWindow::UpdateTitle() {
  for (int i = 0; i < ScenarioCount() && i < tabs_->count(); ++i) {
    tabs_->setTabText(i,
                      ScenarioName(i) + (Document(i).IsDirty() ? QStringLiteral("*") : QString()));
  }
  if (current_ < 0) return;
  setWindowTitle(QStringLiteral("贷款方案 — %1%2（%3）")
                     .arg(DisplayName(current_),
                          Current().IsDirty() ? QStringLiteral("*") : QString(),
                          ScenarioName(current_)));
}

void PlannerWindow::NewScenario() {
  AddScenario(
      std::make_unique<PlanDocument>(plan::defaults::NewPlan(ToPlanDate(PlannerToday())), true));
}

void PlannerWindow::DuplicateScenario() {
  // A copy to change: no file of its own yet, so saving it never overwrites the original. Until
  // it is saved it is an unsaved plan, whatever the original is.
  AddScenario(std::make_unique<PlanDocument>(Current().Plan()));
}

void PlannerWindow::OpenPlan(const plan::Plan& plan) {
  auto document = std::make_unique<PlanDocument>(plan);
  if (Current().IsPristine()) {
    // Replaces the untouched scenario in place: same letter, same tab.
    const int index = current_;
    Scenario& scenario = At(index);
    Detach(scenario);
    scenario.doc = std::move(document);
    Attach(scenario);
    Recalculate(index);
    current_ = -1;
    SetCurrentScenario(index);
    return;
  }
  AddScenario(std::move(document));
}

void PlannerWindow::ShowAfford() {
  if (afford_ == nullptr) {
    auto* dialog = new AffordDialog(
        [this] {
          // A layer left out is named on the planner's rates line; the dialog computes with the
          // layers below it, and refuses only when no rate could be read at all.
          rates_->refresh();
          const bool none = !rates_->Table().KnownUntil();
          return AffordRates{&rates_->Table(), none ? rates_->Problem() : QString()};
        },
        quota_layers_, PlannerToday(), this);
    connect(dialog, &AffordDialog::planAsked, this,
            GuardedSlot([this](const plan::Plan& plan) { OpenPlan(plan); }));
    afford_ = dialog;
  } else {
    afford_->ReadQuotaTable();  // a table fixed or broken since it was last open
  }
  afford_->show();
  afford_->raise();
  afford_->activateWindow();
}

void PlannerWindow::SolvePart(int index, bool months) {
  const plan::Plan& plan = Current().Plan();
  if (index < 0 || index >= static_cast<int>(plan.parts.size())) return;
  const plan::Part part = plan.parts[static_cast<std::size_t>(index)];
  const QString title = months ? QStringLiteral("月供 → 期限") : QStringLiteral("月供 → 金额");
  // The solver's first payment has a whole month's interest; by days, period 1 is charged for
  // its days, which differ from a month when the first due date is not a month after payout.
  const QString assumption =
      plan.accrual == plan::Accrual::Bank
          ? QStringLiteral(
                "按整月利息计算首期月供；本方案按天计息，首期不足或超过一个月时，"
                "实际首期月供以计算结果为准")
          : QString();
  const auto budget = AskBudget(this, title, assumption);
  if (!budget) return;
  const auto solved =
      plan::SolvePart(part, plan.start, *budget,
                      months ? plan::Unknown::kMonths : plan::Unknown::kAmount, rates_->Table());
  if (const auto* failure = std::get_if<plan::SolveFailure>(&solved)) {
    TellPlanner(this, SolveFailureText(*failure));
    return;
  }
  const plan::Part& answer = std::get<plan::SolvedPart>(solved).part;
  if (answer.amount <= 0) {
    TellPlanner(this, QStringLiteral("每月 %1 元不够 %2 个月还 %3 元的贷款")
                          .arg(QString::fromStdString(plan::FenText(*budget)))
                          .arg(part.months)
                          .arg(QString::fromStdString(plan::FenText(plan::kDefaultAmountStep))));
    return;
  }
  Current().Edit(title, {},
                 [&](plan::Plan& p) { p.parts[static_cast<std::size_t>(index)] = answer; });
}

bool PlannerWindow::CloseScenario() {
  if (!MaySpoil(current_)) return false;
  const int index = current_;
  if (ScenarioCount() == 1) {
    // The window always has a plan to show: a fresh start, from 方案 A again.
    next_letter_ = 0;
    NewScenario();
  }
  Detach(At(index));
  scenarios_.erase(scenarios_.begin() + index);
  if (!AnyOnOlderRates()) results_->HideRatesOffer();
  current_ = -1;
  {
    const QSignalBlocker block(tabs_);
    tabs_->removeTab(index);
  }
  SetCurrentScenario(std::min(index, ScenarioCount() - 1));
  ShowComparison();
  return true;
}

void PlannerWindow::closeEvent(QCloseEvent* event) {
  Guarded([&] {
    for (int i = 0; i < ScenarioCount(); ++i) {
      if (!MaySpoil(i)) {
        event->ignore();
        return;
      }
    }
    QSettings().setValue(kSizeKey, FitScreen(size(), *this));
    event->accept();
  });
}

void PlannerWindow::CopyTable() {
  // The greyed table is an older plan's: copying it would pass it off as this one's.
  if (!HaveCurrentResult()) return;
  const PlanTable table = results_->ShownTable();
  const auto [first, last] = results_->SelectedRange(table);
  QGuiApplication::clipboard()->setText(PlanTableTsv(results_->Result(), table, first, last));
}

bool PlannerWindow::HaveCurrentResult() {
  if (results_->Result() && !results_->IsStale()) return true;
  TellPlanner(this, QStringLiteral("方案有误，没有可用的结果。请先改正标红的内容。"));
  return false;
}

void PlannerWindow::Print() {
  if (!HaveCurrentResult()) return;
  const PlanPrintout printout =
      MakePlanPrintout(Current().Plan(), results_->Result(), results_->ShownTable());
  // The preview keeps every page it shows: a table of thousands of pages is refused up front.
  if (const int pages = PlanPrintPages(printout); pages > kMaxPlanPrintPages) {
    TellPlanner(this, QStringLiteral("这张表打印出来共需 %1 页，超过了打印的上限 %2 页。\n"
                                     "请改打印“年度”表，或用“导出 CSV…”保存全部明细。")
                          .arg(pages)
                          .arg(kMaxPlanPrintPages));
    return;
  }
  ShowPlanPrintPreview(this, printout);
}

void PlannerWindow::KeepEditorWidth() {
  // Room for the scroll bar even while there is none: it comes and goes with the parts.
  const int width = editor_->minimumSizeHint().width() +
                    editor_scroll_->verticalScrollBar()->sizeHint().width() +
                    2 * editor_scroll_->frameWidth();
  editor_scroll_->setMinimumWidth(std::max(kEditorMinWidth, width));
}

bool PlannerWindow::eventFilter(QObject* watched, QEvent* event) {
  // The editor's fields change with its parts; the area showing it never cuts them off, as it
  // does not scroll sideways.
  if (watched == editor_ && event->type() == QEvent::LayoutRequest) KeepEditorWidth();
  // A field claims a key by accepting its ShortcutOverride; refused, the key goes to the
  // shortcut, so Ctrl+Z undoes the plan's last edit rather than the field's.
  if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this &&
      IsMenuShortcut(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace gjj
