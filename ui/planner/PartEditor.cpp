/*
 * Edits one loan part in a group box: its kind, amount, term and method, and its rate model, with
 * a stacked page of fields per model and a line for the rate in force. Each user change goes
 * through Change, which edits the part at index_ inside the PlanDocument as one named undo step;
 * changes with a field key merge into a run of typing. run_start_ holds the part as it stood when
 * a run began, and text that does not read puts the plan back to that value. The *_unparsed_ flags
 * mark such texts, so Load and ShowErrors leave them and their messages alone. Leaving a field,
 * switching the unit and choosing from a list each end a run.
 */
#include "PartEditor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <utility>
#include <variant>

#include "EditorFields.h"
#include "ErrorReport.h"
#include "LprChoices.h"
#include "MoneyField.h"
#include "PlanDocument.h"
#include "PlanFigures.h"
#include "PlannerStyle.h"
#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/planfile/PlanEdits.h"

namespace gjj {
namespace {

// In the order of the model list.
enum ModelPage { kFixedPage, kLprPage, kProvidentPage, kBenchmarkPage };

// Plain text, so a caption is never taken as rich text.
QLabel* Caption(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Builds a whole-number field bounded to low..high, with a name and a unit, at most 80 pixels
// wide.
WholeNumberField* MakeWhole(QWidget* parent, int low, int high, const char* what,
                            const char* unit) {
  auto* field =
      new WholeNumberField(low, high, QString::fromUtf8(what), QString::fromUtf8(unit), parent);
  field->setMaximumWidth(80);
  return field;
}

// "公积金贷款", "商业贷款".
QString KindLoanText(plan::PartKind kind) {
  // The kind's caption followed by "贷款".
  return QString::fromUtf8(plan::KindCaption(kind)) + QStringLiteral("贷款");
}

// The group box title: the part's caption from its index, a middle dot, then its kind.
QString PartTitle(int index, plan::PartKind kind) {
  return QString::fromStdString(plan::PartCaption(index)) + QStringLiteral(" · ") +
         KindLoanText(kind);
}

// The rate page that shows this model.
ModelPage PageOf(const plan::RateModel& rate) {
  // Maps each rate alternative to its page. ModelPage follows the order of the model list and of
  // the stacked pages.
  return std::visit(plan::Overloaded{[](const plan::FixedRate&) { return kFixedPage; },
                                     [](const plan::LprRate&) { return kLprPage; },
                                     [](const plan::ProvidentRate&) { return kProvidentPage; },
                                     [](const plan::BenchmarkRate&) { return kBenchmarkPage; }},
                    rate);
}

// The LPR tenor a part of this term takes by default: 5-year beyond five years.
plan::LprTenor TenorForTerm(int months) {
  // Above 60 months means five-year: 240 months gives FiveYear, and exactly 60 gives OneYear.
  return months > 60 ? plan::LprTenor::FiveYear : plan::LprTenor::OneYear;
}

// The rate in force now: one selectable line. A selectable label measures itself by laying its
// text out as a document, which every part would do anew whenever the outcome changes all their
// texts at once (a plan turning invalid shows "—" in each); one line is measured by its font,
// and the few texts there are, once.
class RateNowLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // The cache is static and so shared by every part. Its key is the font key and the text, so a
  // text in two fonts is measured twice.
  QSize sizeHint() const override {
    static QHash<QString, QSize> measured;
    const QString key = font().key() + QLatin1Char('\n') + text();
    auto found = measured.constFind(key);
    if (found == measured.constEnd()) {
      // The cache is emptied once it passes 256 entries, which keeps it small while texts vary.
      if (measured.size() > 256) measured.clear();
      const QFontMetrics metrics(font());
      // Width is the text's advance on one line and height is the font's line height; no document
      // layout is done.
      found = measured.insert(key, QSize(metrics.horizontalAdvance(text()), metrics.height()));
    }
    const QMargins margins = contentsMargins();
    // Contents margins and twice margin() are added on each axis, as QLabel adds them around its
    // text.
    return *found + QSize(margins.left() + margins.right() + 2 * margin(),
                          margins.top() + margins.bottom() + 2 * margin());
  }
  // The minimum is the full text size, so the layout never squeezes the line.
  QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

// document_ is a pointer to the document, which must outlive this editor. SetIndex runs after
// Build because it names and describes widgets Build creates.
PartEditor::PartEditor(PlanDocument& document, int index, QWidget* parent)
    : QGroupBox(parent), document_(&document), index_(index) {
  // Parts stack in a scrolling editor: none is ever squeezed below its height. A layout pass
  // that meets a part added before the editor has grown would otherwise shrink every part by a
  // pixel and lay each out anew, twice.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  Build();
  SetIndex(index);
}

// When parts are added or removed, the part at index_ is a different one, so the run's start is
// dropped and the name and spoken names are redone.
void PartEditor::SetIndex(int index) {
  index_ = index;
  run_start_.reset();
  setObjectName(QStringLiteral("Part%1").arg(index));
  Describe();
}

// Clears the message of every field whose text did not read, then the flags; it returns early when
// there is nothing to clear.
void PartEditor::ForgetTyped() {
  if (!HasInputErrors()) return;
  if (amount_unparsed_) ShowPlannerMessage(*amount_msg_, amount_->Edit(), {});
  if (term_unparsed_) ShowPlannerMessage(*term_msg_, years_, {});
  // All rate fields share one message line, tied to the fixed rate first, then the spread, then
  // the factor.
  if (rate_unparsed_ || spread_unparsed_ || factor_unparsed_)
    ShowPlannerMessage(*rate_msg_,
                       rate_unparsed_     ? static_cast<QWidget*>(fixed_rate_)
                       : spread_unparsed_ ? static_cast<QWidget*>(spread_)
                                          : static_cast<QWidget*>(factor_),
                       {});
  amount_unparsed_ = rate_unparsed_ = term_unparsed_ = spread_unparsed_ = factor_unparsed_ = false;
}

// Lays out the rows top to bottom; row advances after each one so message lines sit under their
// fields.
void PartEditor::Build() {
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(1, 1);
  int row = 0;

  // Position 0 is provident and 1 commercial; the kind slot and Load both rely on this order.
  kind_ = new QComboBox(this);
  kind_->addItem(KindLoanText(plan::PartKind::Provident));
  kind_->addItem(KindLoanText(plan::PartKind::Commercial));
  SetTextColour(kind_, kPlannerMaroon);
  duplicate_ = new QToolButton(this);
  duplicate_->setText(QStringLiteral("复制"));
  remove_ = new QToolButton(this);
  remove_->setText(QStringLiteral("删除"));
  solve_ = new QToolButton(this);
  solve_->setText(QStringLiteral("按月供"));
  solve_->setToolTip(QStringLiteral("由每月预算求贷款金额或期限"));
  // The button opens its menu at once on click, with no default action.
  solve_->setPopupMode(QToolButton::InstantPopup);
  auto* solve_menu = new QMenu(solve_);
  QAction* solve_amount = solve_menu->addAction(QStringLiteral("月供 → 金额…"));
  solve_amount->setObjectName(QStringLiteral("SolveAmount"));
  QAction* solve_months = solve_menu->addAction(QStringLiteral("月供 → 期限…"));
  solve_months->setObjectName(QStringLiteral("SolveMonths"));
  solve_->setMenu(solve_menu);
  // The index emitted is the one held when the action fires, so it follows SetIndex after parts
  // move.
  connect(solve_amount, &QAction::triggered, this,
          GuardedSlot([this] { emit solveAsked(index_, false); }));
  connect(solve_months, &QAction::triggered, this,
          GuardedSlot([this] { emit solveAsked(index_, true); }));
  auto* top = new QHBoxLayout;
  top->addWidget(kind_, 1);
  top->addWidget(solve_);
  top->addWidget(duplicate_);
  top->addWidget(remove_);
  QLabel* kind_label = Caption(this, "类型：");
  grid->addWidget(kind_label, row, 0);
  grid->addLayout(top, row++, 1);

  amount_ = new MoneyField(this);
  QLabel* amount_label = Caption(this, "金额：");
  grid->addWidget(amount_label, row, 0);
  grid->addWidget(amount_, row++, 1);
  amount_msg_ = MakeErrorLabel(this, "AmountMessage");
  grid->addWidget(amount_msg_, row++, 1);

  years_ = MakeWhole(this, 0, 9999, "年数", "年");  // beyond the rule, so a file's term shows
  // Months beyond a whole year go in years_, so 0 to 11 here.
  months_ = MakeWhole(this, 0, 11, "月数", "个月");
  auto* term = new QHBoxLayout;
  term->addWidget(years_);
  term->addWidget(Caption(this, "年"));
  term->addWidget(months_);
  term->addWidget(Caption(this, "个月"));
  term->addStretch();
  QLabel* term_label = Caption(this, "期限：");
  grid->addWidget(term_label, row, 0);
  grid->addLayout(term, row++, 1);
  term_msg_ = MakeErrorLabel(this, "TermMessage");
  grid->addWidget(term_msg_, row++, 1);

  installment_ =
      new QRadioButton(QString::fromUtf8(plan::MethodCaption(plan::Method::Installment)), this);
  principal_ =
      new QRadioButton(QString::fromUtf8(plan::MethodCaption(plan::Method::Principal)), this);
  // The group makes the two methods exclusive.
  auto* methods = new QButtonGroup(this);
  methods->addButton(installment_);
  methods->addButton(principal_);
  auto* method_row = new QHBoxLayout;
  method_row->addWidget(installment_);
  method_row->addWidget(principal_);
  method_row->addStretch();
  QLabel* method_label = Caption(this, "还款方式：");
  grid->addWidget(method_label, row, 0);
  grid->addLayout(method_row, row++, 1);

  // The list order must match ModelPage, because currentIndex is compared with it and Load sets
  // the index from a page.
  model_ = new QComboBox(this);
  model_->addItem(QStringLiteral("固定利率"));
  model_->addItem(QStringLiteral("LPR 加点"));
  model_->addItem(QStringLiteral("公积金利率"));
  model_->addItem(QString::fromUtf8(plan::kBenchmarkCaption));
  SetTextColour(model_, kPlannerMaroon);
  QLabel* model_label = Caption(this, "利率：");
  grid->addWidget(model_label, row, 0);
  grid->addWidget(model_, row++, 1);

  rate_pages_ = new QStackedWidget(this);
  auto* fixed_page = new QWidget(rate_pages_);
  auto* fixed_row = new QHBoxLayout(fixed_page);
  fixed_row->setContentsMargins(0, 0, 0, 0);
  fixed_rate_ = new QLineEdit(fixed_page);
  fixed_rate_->setMaximumWidth(100);
  fixed_row->addWidget(fixed_rate_);
  fixed_row->addWidget(Caption(fixed_page, "%（年利率）"));
  fixed_row->addStretch();

  auto* lpr_page = new QWidget(rate_pages_);
  auto* lpr_grid = new QGridLayout(lpr_page);
  lpr_grid->setContentsMargins(0, 0, 0, 0);
  // The tenor, cycle and repricing widgets come from the choices object, which keeps them and
  // builds the LPR rate from them.
  lpr_ = new LprChoices(lpr_page, LprChoices::RepriceAs::kButtons, true);
  tenor_ = lpr_->TenorBox();
  SetTextColour(tenor_, kPlannerMaroon);
  spread_ = new DecimalField(-plan::rules::kMaxSpreadE4, plan::rules::kMaxSpreadE4,
                             plan::rules::kSpreadDecimals, true, QStringLiteral("加点"),
                             QStringLiteral("基点"), lpr_page);
  spread_->setMaximumWidth(80);
  QLabel* spread_label = Caption(lpr_page, "加点：");
  auto* spread_row = new QHBoxLayout;
  spread_row->addWidget(spread_);
  spread_row->addWidget(Caption(lpr_page, "基点"));
  lpr_grid->addWidget(tenor_, 0, 0);
  lpr_grid->addWidget(spread_label, 0, 1);
  lpr_grid->addLayout(spread_row, 0, 2);
  reprice_january_ = lpr_->RepriceButton(plan::Reprice::January);
  reprice_anniversary_ = lpr_->RepriceButton(plan::Reprice::Anniversary);
  QLabel* reprice_label = Caption(lpr_page, "重定价：");
  lpr_grid->addWidget(reprice_label, 1, 0);
  lpr_grid->addWidget(reprice_january_, 1, 1);
  lpr_grid->addWidget(reprice_anniversary_, 1, 2);
  cycle_ = lpr_->CycleBox();
  SetTextColour(cycle_, kPlannerMaroon);
  QLabel* cycle_label = Caption(lpr_page, "重定价周期：");
  lpr_grid->addWidget(cycle_label, 2, 0);
  lpr_grid->addWidget(cycle_, 2, 1);
  cycle_label->setBuddy(cycle_);
  cycle_->setAccessibleName(QStringLiteral("LPR 重定价周期"));
  cycle_->setAccessibleDescription(cycle_->accessibleName());
  spread_label->setBuddy(spread_);
  spread_->setAccessibleName(QStringLiteral("LPR 加点（基点）"));
  // List boxes without a label of their own say what they are in their description: on Linux
  // a list box's name is its current item.
  tenor_->setAccessibleName(QStringLiteral("LPR 期限"));
  tenor_->setAccessibleDescription(tenor_->accessibleName());
  reprice_january_->setAccessibleDescription(QStringLiteral("LPR 重定价日"));
  reprice_anniversary_->setAccessibleDescription(QStringLiteral("LPR 重定价日"));

  auto* provident_page = new QWidget(rate_pages_);
  auto* provident_row = new QHBoxLayout(provident_page);
  provident_row->setContentsMargins(0, 0, 0, 0);
  home_ = new QComboBox(provident_page);
  home_->addItem(QStringLiteral("首套住房"));
  home_->addItem(QStringLiteral("二套住房"));
  SetTextColour(home_, kPlannerMaroon);
  home_->setAccessibleName(QStringLiteral("公积金利率：首套或二套住房"));
  home_->setAccessibleDescription(home_->accessibleName());
  provident_row->addWidget(home_);
  provident_row->addStretch();

  // Pages are added in ModelPage order; the benchmark page follows below, as index 3.
  rate_pages_->addWidget(fixed_page);
  rate_pages_->addWidget(lpr_page);
  rate_pages_->addWidget(provident_page);

  // 基准利率 × 倍数: the factor as typed, exactly, and when the rate resets.
  auto* benchmark_page = new QWidget(rate_pages_);
  auto* benchmark_grid = new QGridLayout(benchmark_page);
  benchmark_grid->setContentsMargins(0, 0, 0, 0);
  // The factor is bounded by the rule's minimum and maximum, at the rule's number of decimals.
  factor_ = new DecimalField(plan::rules::kMinFactorE2, plan::rules::kMaxFactorE2,
                             plan::rules::kFactorDecimals, false, QStringLiteral("倍数"),
                             QStringLiteral("倍"), benchmark_page);
  factor_->setMaximumWidth(80);
  QLabel* factor_label = Caption(benchmark_page, "倍数：");
  auto* factor_row = new QHBoxLayout;
  factor_row->addWidget(factor_);
  factor_row->addWidget(Caption(benchmark_page, "× 5 年以上贷款基准利率"));
  factor_row->addStretch();
  benchmark_grid->addWidget(factor_label, 0, 0);
  benchmark_grid->addLayout(factor_row, 0, 1, 1, 2);
  benchmark_january_ = new QRadioButton(QStringLiteral("每年 1 月 1 日"), benchmark_page);
  benchmark_anniversary_ = new QRadioButton(QStringLiteral("贷款周年日"), benchmark_page);
  auto* benchmark_group = new QButtonGroup(benchmark_page);
  benchmark_group->addButton(benchmark_january_);
  benchmark_group->addButton(benchmark_anniversary_);
  QLabel* benchmark_reprice_label = Caption(benchmark_page, "重定价：");
  benchmark_grid->addWidget(benchmark_reprice_label, 1, 0);
  benchmark_grid->addWidget(benchmark_january_, 1, 1);
  benchmark_grid->addWidget(benchmark_anniversary_, 1, 2);
  benchmark_grid->setColumnStretch(3, 1);
  benchmark_grid->setRowStretch(2, 1);  // its rows at the top, as the LPR page's
  factor_label->setBuddy(factor_);
  factor_->setAccessibleName(QStringLiteral("基准利率倍数"));
  benchmark_reprice_label->setBuddy(benchmark_january_);
  benchmark_january_->setAccessibleDescription(QStringLiteral("基准利率重定价日"));
  benchmark_anniversary_->setAccessibleDescription(QStringLiteral("基准利率重定价日"));
  rate_pages_->addWidget(benchmark_page);
  grid->addWidget(rate_pages_, row++, 1);

  // Selectable and reachable with Tab, so keyboard users can read and copy the rate.
  rate_now_ = new RateNowLabel(this);
  rate_now_->setObjectName(QStringLiteral("RateNow"));
  rate_now_->setFont(PlannerNoteFont());
  SetTextColour(rate_now_, kPlannerNoteGrey);
  rate_now_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  rate_now_->setFocusPolicy(Qt::TabFocus);
  grid->addWidget(rate_now_, row++, 1);
  rate_msg_ = MakeErrorLabel(this, "RateMessage");
  grid->addWidget(rate_msg_, row++, 1);
  part_msg_ = MakeErrorLabel(this, "PartMessage");
  // The part's general message spans both columns.
  grid->addWidget(part_msg_, row++, 0, 1, 2);

  // Each part's controls go by the same names under the part's own.
  const std::pair<QWidget*, const char*> names[] = {
      {kind_, "Kind"},
      {duplicate_, "Duplicate"},
      {remove_, "Remove"},
      {solve_, "Solve"},
      {amount_, "Amount"},
      {years_, "Years"},
      {months_, "Months"},
      {installment_, "Installment"},
      {principal_, "Principal"},
      {model_, "Model"},
      {fixed_rate_, "FixedRate"},
      {tenor_, "Tenor"},
      {spread_, "Spread"},
      {reprice_january_, "RepriceJanuary"},
      {reprice_anniversary_, "RepriceAnniversary"},
      {cycle_, "Cycle"},
      {factor_, "Factor"},
      {benchmark_january_, "BenchmarkJanuary"},
      {benchmark_anniversary_, "BenchmarkAnniversary"},
      {home_, "Home"}};
  // Children keep fixed names; the group box's own name, "Part<n>", tells the parts apart.
  for (const auto& [widget, name] : names) widget->setObjectName(QString::fromLatin1(name));

  TieLabel(kind_label, kind_);
  TieLabel(amount_label, amount_->Edit());
  amount_->setAccessibleName(QStringLiteral("金额"));
  TieLabel(term_label, years_);
  years_->setAccessibleName(QStringLiteral("期限（年）"));
  months_->setAccessibleName(QStringLiteral("期限（另加月数）"));
  TieLabel(model_label, model_);
  fixed_rate_->setAccessibleName(QStringLiteral("固定年利率（%）"));
  installment_->setAccessibleDescription(method_label->text());
  principal_->setAccessibleDescription(method_label->text());
  reprice_label->setBuddy(reprice_january_);

  connect(kind_, &QComboBox::activated, this, GuardedSlot([this] {
            // Position 0 is provident, any other commercial.
            const auto chosen =
                kind_->currentIndex() == 0 ? plan::PartKind::Provident : plan::PartKind::Commercial;
            Change(QStringLiteral("更改贷款类型"), {}, [&](plan::Part& p) { p.kind = chosen; });
          }));
  // textEdited fires only for the user's typing, not for SetValue in Load.
  connect(amount_->Edit(), &QLineEdit::textEdited, this, GuardedSlot([this] { AmountEdited(); }));
  // A unit switch is a step of its own between two runs of typing: undo comes back to the amount
  // it made of the text, and to the one before it.
  connect(amount_, &MoneyField::unitSwitched, this, GuardedSlot([this] {
            document_->BreakMerge();
            run_start_.reset();
            // The text is rewritten by setText, which raises no textEdited, so the amount is read
            // and committed here. The breaks on both sides make that its own undo step.
            AmountEdited();
            document_->BreakMerge();
            run_start_.reset();
          }));
  // Either box recomputes the whole term.
  connect(years_, &WholeNumberField::edited, this, GuardedSlot([this] { TermEdited(); }));
  connect(months_, &WholeNumberField::edited, this, GuardedSlot([this] { TermEdited(); }));
  for (auto* button : {installment_, principal_}) {
    connect(button, &QRadioButton::clicked, this, GuardedSlot([this] {
              const auto chosen =
                  installment_->isChecked() ? plan::Method::Installment : plan::Method::Principal;
              Change(QStringLiteral("更改还款方式"), {}, [&](plan::Part& p) { p.method = chosen; });
            }));
  }
  connect(model_, &QComboBox::activated, this,
          GuardedSlot([this](int index) { ModelChosen(index); }));
  connect(fixed_rate_, &QLineEdit::textEdited, this, GuardedSlot([this] { FixedRateEdited(); }));
  // A choice from a list or a button is a change of its own: the text typed next starts a new
  // run, so refusing that text does not take the choice back with it.
  const auto chosen = [this](void (PartEditor::*edited)()) {
    return GuardedSlot([this, edited] {
      run_start_.reset();
      (this->*edited)();
      run_start_.reset();
    });
  };
  // Typing in the spread is not wrapped, so its keystrokes merge into one run under "rate.lpr".
  connect(lpr_, &LprChoices::chosen, this, chosen(&PartEditor::LprEdited));
  connect(spread_, &DecimalField::edited, this, GuardedSlot([this] { LprEdited(); }));
  connect(factor_, &DecimalField::edited, this, GuardedSlot([this] { BenchmarkEdited(); }));
  for (auto* button : {benchmark_january_, benchmark_anniversary_})
    connect(button, &QRadioButton::clicked, this, chosen(&PartEditor::BenchmarkEdited));
  connect(home_, &QComboBox::activated, this, GuardedSlot([this] {
            const auto chosen = home_->currentIndex() == 0 ? plan::Home::First : plan::Home::Second;
            // Replaces the whole rate with a provident rate for the chosen home, as a step without
            // a key.
            Change(QStringLiteral("更改公积金利率"), {},
                   [&](plan::Part& p) { p.rate = plan::ProvidentRate{chosen}; });
          }));
  connect(duplicate_, &QToolButton::clicked, this, GuardedSlot([this] {
            // Copying and removing change the parts list, so they edit the whole plan rather than
            // going through Change.
            document_->Edit(QStringLiteral("复制贷款"), {},
                            [this](plan::Plan& p) { plan::CopyPart(p, index_); });
          }));
  connect(remove_, &QToolButton::clicked, this, GuardedSlot([this] {
            document_->Edit(QStringLiteral("删除贷款"), {},
                            [this](plan::Plan& p) { plan::RemovePart(p, index_); });
          }));
  // A field left ends its run of merged edits: the next change is an undo step of its own.
  for (QWidget* field : {static_cast<QWidget*>(amount_->Edit()), static_cast<QWidget*>(fixed_rate_),
                         static_cast<QWidget*>(years_), static_cast<QWidget*>(months_),
                         static_cast<QWidget*>(spread_), static_cast<QWidget*>(factor_)}) {
    // Leaving any of these typed fields ends its run in eventFilter.
    field->installEventFilter(this);
  }
  // The editor is long: the wheel scrolls it past fields without changing them.
  for (QWidget* field : {static_cast<QWidget*>(kind_), static_cast<QWidget*>(amount_->Unit()),
                         static_cast<QWidget*>(years_), static_cast<QWidget*>(months_),
                         static_cast<QWidget*>(model_), static_cast<QWidget*>(tenor_),
                         static_cast<QWidget*>(spread_), static_cast<QWidget*>(cycle_),
                         static_cast<QWidget*>(factor_), static_cast<QWidget*>(home_)}) {
    GuardWheel(field);
  }
}

// Spoken names carry the part's caption, so a screen reader tells apart the buttons of different
// parts.
void PartEditor::Describe() {
  duplicate_->setAccessibleName(
      QStringLiteral("复制%1").arg(QString::fromStdString(plan::PartCaption(index_))));
  duplicate_->setToolTip(QStringLiteral("复制这笔贷款"));
  remove_->setAccessibleName(
      QStringLiteral("删除%1").arg(QString::fromStdString(plan::PartCaption(index_))));
  remove_->setToolTip(QStringLiteral("删除这笔贷款及其事件"));
  solve_->setAccessibleName(QStringLiteral("按月供求%1的金额或期限")
                                .arg(QString::fromStdString(plan::PartCaption(index_))));
}

void PartEditor::Change(const QString& text, const QString& field,
                        const std::function<void(plan::Part&)>& change) {
  // The index is taken now; if the plan has fewer parts when the edit runs, the change is skipped.
  const int index = index_;
  const bool was_changing = changing_;
  // changing_ tells a Load that runs while it is set that this editor made the change, so the
  // run's start is kept. The guard restores the previous value, which allows nesting.
  changing_ = true;
  const auto done = qScopeGuard([&] { changing_ = was_changing; });
  document_->Edit(
      text, field.isEmpty() ? QString() : QStringLiteral("parts[%1].%2").arg(index).arg(field),
      [&](plan::Plan& p) {
        if (index < static_cast<int>(p.parts.size())) change(p.parts[index]);
      });
}

// Every input message change also raises inputErrorsChanged.
void PartEditor::SetInputError(QLabel* label, QWidget* field, const QString& text) {
  ShowPlannerMessage(*label, field, text);
  emit inputErrorsChanged();
}

const plan::Part& PartEditor::RunStart() {
  // The part is copied from the document at the first change of a run; at() throws if index_ is
  // past the end.
  if (!run_start_) run_start_ = document_->Plan().parts.at(static_cast<std::size_t>(index_));
  return *run_start_;
}

// If a run began at 500000 fen and the text goes "3" then "3x", the plan takes the amount of "3"
// and then returns to 500000, under the same key.
void PartEditor::AmountEdited() {
  const plan::Fen before = RunStart().amount;
  const auto fen = amount_->Value();
  amount_unparsed_ = !fen;
  if (!fen) {
    SetInputError(amount_msg_, amount_->Edit(), amount_->FormatProblem());
    // What the first keys of this text made of the amount does not stay behind it.
    Change(QStringLiteral("更改金额"), QStringLiteral("amount"),
           [&](plan::Part& p) { p.amount = before; });
    return;
  }
  SetInputError(amount_msg_, amount_->Edit(), {});
  Change(QStringLiteral("更改金额"), QStringLiteral("amount"),
         [&](plan::Part& p) { p.amount = *fen; });
}

void PartEditor::TermEdited() {
  const int before = RunStart().months;
  const auto whole_years = years_->Value();
  const auto extra_months = months_->Value();
  // Either box failing marks the whole term as unparsed.
  term_unparsed_ = !whole_years || !extra_months;
  if (term_unparsed_) {
    // The message is tied to the years field and speaks for whichever box failed, years first.
    SetInputError(term_msg_, years_, whole_years ? months_->Problem() : years_->Problem());
    Change(QStringLiteral("更改期限"), QStringLiteral("months"),
           [&](plan::Part& p) { p.months = before; });
    return;
  }
  SetInputError(term_msg_, years_, {});
  // For example, 25 years and 6 months gives 306 months.
  const int total = *whole_years * 12 + *extra_months;
  Change(QStringLiteral("更改期限"), QStringLiteral("months"),
         [&](plan::Part& p) { p.months = total; });
}

void PartEditor::ModelChosen(int index) {
  // Any index other than the fixed, LPR and benchmark positions maps to the provident page.
  const ModelPage chosen = index == kFixedPage       ? kFixedPage
                           : index == kLprPage       ? kLprPage
                           : index == kBenchmarkPage ? kBenchmarkPage
                                                     : kProvidentPage;
  Change(QStringLiteral("更改利率方式"), {}, [&](plan::Part& p) {
    if (PageOf(p.rate) == chosen) return;  // the model it has keeps its values
    switch (chosen) {
      case kFixedPage: {
        // A fixed rate starts from the text in the fixed field, or 0 if that text does not read.
        const auto typed = PercentTextToRate(fixed_rate_->text());
        p.rate = plan::FixedRate{typed.value_or(plan::Rate{0})};
        break;
      }
      case kLprPage:
        // A new LPR rate starts with the term's tenor, no spread and January repricing.
        p.rate = plan::LprRate{TenorForTerm(p.months), 0, plan::Reprice::January};
        break;
      case kProvidentPage:
        p.rate = plan::ProvidentRate{plan::Home::First};
        break;
      case kBenchmarkPage:
        p.rate = plan::BenchmarkRate{};
        break;
    }
  });
  run_start_.reset();  // a text typed next is refused back to the model chosen
  // Events that only fit the old model now show their error on the events list.
}

// Commits the typed rate if it read; otherwise the run start's rate, with the problem shown on the
// given field.
void PartEditor::ApplyTypedRate(const QString& what, const QString& key, QWidget* field,
                                const std::optional<plan::RateModel>& typed,
                                const QString& problem) {
  // The run's start is taken before the change, whether or not the text reads.
  const plan::RateModel rate = typed.value_or(RunStart().rate);
  SetInputError(rate_msg_, field, typed ? QString() : problem);
  Change(what, key, [&](plan::Part& p) { p.rate = rate; });
}

void PartEditor::FixedRateEdited() {
  const auto rate = PercentTextToRate(fixed_rate_->text());
  rate_unparsed_ = !rate;
  // An empty text and a non-number get different messages.
  ApplyTypedRate(QStringLiteral("更改利率"), QStringLiteral("rate"), fixed_rate_,
                 rate ? std::optional<plan::RateModel>(plan::FixedRate{*rate}) : std::nullopt,
                 fixed_rate_->text().trimmed().isEmpty()
                     ? QStringLiteral("请输入年利率")
                     : QStringLiteral("年利率须为数字，最多四位小数，如 3.85"));
}

void PartEditor::LprEdited() {
  const auto spread_e4 = spread_->Value();
  spread_unparsed_ = !spread_e4;
  std::optional<plan::RateModel> lpr;
  // The rest of the rate, tenor, repricing and cycle, comes from the choices' current state.
  if (spread_e4) lpr = lpr_->Rate(*spread_e4);
  ApplyTypedRate(QStringLiteral("更改 LPR 利率"), QStringLiteral("rate.lpr"), spread_, lpr,
                 spread_->Problem());
}

void PartEditor::BenchmarkEdited() {
  const auto factor_e2 = factor_->Value();
  factor_unparsed_ = !factor_e2;
  std::optional<plan::RateModel> benchmark;
  // Repricing follows the anniversary button; any other state counts as January.
  if (factor_e2)
    benchmark = plan::BenchmarkRate{*factor_e2, benchmark_anniversary_->isChecked()
                                                    ? plan::Reprice::Anniversary
                                                    : plan::Reprice::January};
  ApplyTypedRate(QStringLiteral("更改基准利率倍数"), QStringLiteral("rate.benchmark"), factor_,
                 benchmark, factor_->Problem());
}

// Writes a part into the widgets. Signals are blocked so the custom fields' edited signals and the
// boxes' changes do not come back as edits.
void PartEditor::Load(const plan::Part& part, bool can_remove) {
  const QSignalBlocker blocks[] = {QSignalBlocker(kind_),   QSignalBlocker(years_),
                                   QSignalBlocker(months_), QSignalBlocker(model_),
                                   QSignalBlocker(tenor_),  QSignalBlocker(spread_),
                                   QSignalBlocker(home_),   QSignalBlocker(fixed_rate_),
                                   QSignalBlocker(cycle_),  QSignalBlocker(factor_)};
  if (!changing_) run_start_.reset();  // changed elsewhere (undo, another part): a new run
  setTitle(PartTitle(index_, part.kind));
  // Index 0 is provident, as in Build.
  kind_->setCurrentIndex(part.kind == plan::PartKind::Provident ? 0 : 1);
  // A typed amount the plan could not take stays as typed, with its message.
  if (!amount_unparsed_) amount_->SetValue(part.amount);
  if (!term_unparsed_) {
    years_->setValue(part.months / 12);
    months_->setValue(part.months % 12);
  }
  (part.method == plan::Method::Installment ? installment_ : principal_)->setChecked(true);
  // Remove is disabled when the caller does not allow it.
  remove_->setEnabled(can_remove);

  std::visit(plan::Overloaded{
                 [&](const plan::FixedRate& fixed) {
                   // The text is rewritten only when it does not already read as the plan's rate,
                   // so "3.8" is not replaced by another spelling of the same value.
                   if (!rate_unparsed_ && PercentTextToRate(fixed_rate_->text()) != fixed.annual)
                     fixed_rate_->setText(RateInputText(fixed.annual));
                 },
                 [&](const plan::LprRate& lpr) {
                   lpr_->Show(lpr);
                   if (!spread_unparsed_) spread_->setValue(lpr.spread_e4);
                 },
                 [&](const plan::BenchmarkRate& benchmark) {
                   if (!factor_unparsed_) factor_->setValue(benchmark.factor_e2);
                   (benchmark.reprice == plan::Reprice::January ? benchmark_january_
                                                                : benchmark_anniversary_)
                       ->setChecked(true);
                 },
                 [&](const plan::ProvidentRate& provident) {
                   home_->setCurrentIndex(provident.home == plan::Home::First ? 0 : 1);
                 }},
             part.rate);
  const ModelPage page = PageOf(part.rate);
  // When the model has changed elsewhere, such as by undo, a typed text of another model no longer
  // applies; its flag and message are cleared.
  if (page != kFixedPage && rate_unparsed_) {
    rate_unparsed_ = false;  // the typed fixed rate no longer applies
    SetInputError(rate_msg_, fixed_rate_, {});
  }
  if (page != kLprPage && spread_unparsed_) {
    spread_unparsed_ = false;  // nor a typed spread
    SetInputError(rate_msg_, spread_, {});
  }
  if (page != kBenchmarkPage && factor_unparsed_) {
    factor_unparsed_ = false;  // nor a typed factor
    SetInputError(rate_msg_, factor_, {});
  }
  // The list and the stacked pages share ModelPage order, so one index selects both.
  model_->setCurrentIndex(page);
  rate_pages_->setCurrentIndex(page);
}

void PartEditor::ShowErrors(const std::vector<std::pair<plan::FieldPath, QString>>& errors) {
  QString amount_text, term_text, rate_text, part_text;
  for (const auto& [path, text] : errors) {
    // The part's own key: "amount", "months", "rate" (with its model's keys below it).
    const std::string key = path.keys.empty() ? std::string() : path.keys.front();
    QString& slot = key == "amount"   ? amount_text
                    : key == "months" ? term_text
                    : key == "rate"   ? rate_text
                                      : part_text;
    // Only the first message for each slot is kept.
    if (slot.isEmpty()) slot = text;
  }
  if (!amount_unparsed_) ShowPlannerMessage(*amount_msg_, amount_->Edit(), amount_text);
  if (!term_unparsed_) ShowPlannerMessage(*term_msg_, years_, term_text);
  const int page = model_->currentIndex();
  // The rate message is tied to the field of the page now shown; for the provident page that is
  // the home list.
  QWidget* rate_field = page == kFixedPage       ? static_cast<QWidget*>(fixed_rate_)
                        : page == kLprPage       ? static_cast<QWidget*>(spread_)
                        : page == kBenchmarkPage ? static_cast<QWidget*>(factor_)
                                                 : static_cast<QWidget*>(home_);
  // While any rate text has not read, its own message stays and the check's message waits.
  if (!rate_unparsed_ && !spread_unparsed_ && !factor_unparsed_)
    ShowPlannerMessage(*rate_msg_, rate_field, rate_text);
  ShowPlannerMessage(*part_msg_, this, part_text);
}

void PartEditor::ShowRateNow(std::optional<plan::Rate> rate, const QString& table_note) {
  QString text = QStringLiteral("当前利率 ") + (rate ? RateQText(*rate) : QStringLiteral("—"));
  // For any model but fixed, the table note follows after "；". With no rate the line reads "当前利率
  // —".
  if (model_->currentIndex() != kFixedPage) text += QStringLiteral("；%1").arg(table_note);
  // Set only when it says something new: a selectable label set anew lays out its text again
  // with its part's next layout pass.
  if (rate_now_->text() != text) rate_now_->setText(text);
}

bool PartEditor::eventFilter(QObject* watched, QEvent* event) {
  // Leaving a watched field ends the document's merge and the run, so the next change starts a new
  // undo step.
  if (event->type() == QEvent::FocusOut) {
    document_->BreakMerge();
    run_start_.reset();
  }
  // The event is passed on, not eaten, so the field still loses focus normally.
  return QGroupBox::eventFilter(watched, event);
}

// All rate pages' widgets are listed, including those on pages now hidden.
std::vector<QWidget*> PartEditor::TabChain() const {
  return {kind_,       duplicate_, remove_,      amount_->Edit(),    amount_->Unit(),
          years_,      months_,    installment_, principal_,         model_,
          fixed_rate_, tenor_,     spread_,      reprice_january_,   reprice_anniversary_,
          cycle_,      home_,      factor_,      benchmark_january_, benchmark_anniversary_,
          rate_now_};
}

// True while any typed text has not read as a value.
bool PartEditor::HasInputErrors() const {
  return amount_unparsed_ || rate_unparsed_ || term_unparsed_ || spread_unparsed_ ||
         factor_unparsed_;
}

}  // namespace gjj
