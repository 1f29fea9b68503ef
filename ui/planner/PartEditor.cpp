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
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include "EditorFields.h"
#include "ErrorReport.h"
#include "MoneyField.h"
#include "PlanDocument.h"
#include "PlanFigures.h"
#include "PlannerStyle.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/planfile/PlanEdits.h"

namespace gjj {
namespace {

enum ModelPage { kFixedPage, kLprPage, kProvidentPage };

QLabel* Caption(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

WholeNumberField* MakeWhole(QWidget* parent, int low, int high, const char* what,
                            const char* unit) {
  auto* field =
      new WholeNumberField(low, high, QString::fromUtf8(what), QString::fromUtf8(unit), parent);
  field->setMaximumWidth(80);
  return field;
}

QString PartTitle(int index, plan::PartKind kind) {
  return QString::fromStdString(plan::PartCaption(index)) + QStringLiteral(" · ") +
         (kind == plan::PartKind::Provident ? QStringLiteral("公积金贷款")
                                            : QStringLiteral("商业贷款"));
}

// The LPR tenor a part of this term takes by default: 5-year beyond five years.
plan::LprTenor TenorForTerm(int months) {
  return months > 60 ? plan::LprTenor::FiveYear : plan::LprTenor::OneYear;
}

// The rate in force now: one selectable line. A selectable label measures itself by laying its
// text out as a document, which every part would do anew whenever the outcome changes all their
// texts at once (a plan turning invalid shows "—" in each); one line is measured by its font,
// and the few texts there are, once.
class RateNowLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override {
    static QHash<QString, QSize> measured;
    const QString key = font().key() + QLatin1Char('\n') + text();
    auto found = measured.constFind(key);
    if (found == measured.constEnd()) {
      if (measured.size() > 256) measured.clear();
      const QFontMetrics metrics(font());
      found = measured.insert(key, QSize(metrics.horizontalAdvance(text()), metrics.height()));
    }
    const QMargins margins = contentsMargins();
    return *found + QSize(margins.left() + margins.right() + 2 * margin(),
                          margins.top() + margins.bottom() + 2 * margin());
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

PartEditor::PartEditor(PlanDocument& document, int index, QWidget* parent)
    : QGroupBox(parent), document_(&document), index_(index) {
  // Parts stack in a scrolling editor: none is ever squeezed below its height. A layout pass
  // that meets a part added before the editor has grown would otherwise shrink every part by a
  // pixel and lay each out anew, twice.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  Build();
  SetIndex(index);
}

void PartEditor::SetIndex(int index) {
  index_ = index;
  run_start_.reset();
  setObjectName(QStringLiteral("Part%1").arg(index));
  Describe();
}

void PartEditor::ForgetTyped() {
  if (!HasInputErrors()) return;
  if (amount_unparsed_) ShowPlannerMessage(*amount_msg_, amount->Edit(), {});
  if (term_unparsed_) ShowPlannerMessage(*term_msg_, years, {});
  if (rate_unparsed_ || spread_unparsed_)
    ShowPlannerMessage(*rate_msg_, rate_unparsed_ ? static_cast<QWidget*>(fixed_rate) : spread, {});
  amount_unparsed_ = rate_unparsed_ = term_unparsed_ = spread_unparsed_ = false;
}

void PartEditor::Build() {
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(1, 1);
  int row = 0;

  kind = new QComboBox(this);
  kind->addItem(QStringLiteral("公积金贷款"));
  kind->addItem(QStringLiteral("商业贷款"));
  SetTextColour(kind, kPlannerMaroon);
  duplicate = new QToolButton(this);
  duplicate->setText(QStringLiteral("复制"));
  remove = new QToolButton(this);
  remove->setText(QStringLiteral("删除"));
  auto* top = new QHBoxLayout;
  top->addWidget(kind, 1);
  top->addWidget(duplicate);
  top->addWidget(remove);
  QLabel* kind_label = Caption(this, "类型：");
  grid->addWidget(kind_label, row, 0);
  grid->addLayout(top, row++, 1);

  amount = new MoneyField(this);
  QLabel* amount_label = Caption(this, "金额：");
  grid->addWidget(amount_label, row, 0);
  grid->addWidget(amount, row++, 1);
  amount_msg_ = MakeErrorLabel(this, "AmountMessage");
  grid->addWidget(amount_msg_, row++, 1);

  years = MakeWhole(this, 0, 9999, "年数", "年");  // beyond the rule, so a file's term shows
  months = MakeWhole(this, 0, 11, "月数", "个月");
  auto* term = new QHBoxLayout;
  term->addWidget(years);
  term->addWidget(Caption(this, "年"));
  term->addWidget(months);
  term->addWidget(Caption(this, "个月"));
  term->addStretch();
  QLabel* term_label = Caption(this, "期限：");
  grid->addWidget(term_label, row, 0);
  grid->addLayout(term, row++, 1);
  term_msg_ = MakeErrorLabel(this, "TermMessage");
  grid->addWidget(term_msg_, row++, 1);

  installment =
      new QRadioButton(QString::fromUtf8(plan::MethodCaption(plan::Method::Installment)), this);
  principal =
      new QRadioButton(QString::fromUtf8(plan::MethodCaption(plan::Method::Principal)), this);
  auto* methods = new QButtonGroup(this);
  methods->addButton(installment);
  methods->addButton(principal);
  auto* method_row = new QHBoxLayout;
  method_row->addWidget(installment);
  method_row->addWidget(principal);
  method_row->addStretch();
  QLabel* method_label = Caption(this, "还款方式：");
  grid->addWidget(method_label, row, 0);
  grid->addLayout(method_row, row++, 1);

  model = new QComboBox(this);
  model->addItem(QStringLiteral("固定利率"));
  model->addItem(QStringLiteral("LPR 加点"));
  model->addItem(QStringLiteral("公积金利率"));
  SetTextColour(model, kPlannerMaroon);
  QLabel* model_label = Caption(this, "利率：");
  grid->addWidget(model_label, row, 0);
  grid->addWidget(model, row++, 1);

  rate_pages_ = new QStackedWidget(this);
  auto* fixed_page = new QWidget(rate_pages_);
  auto* fixed_row = new QHBoxLayout(fixed_page);
  fixed_row->setContentsMargins(0, 0, 0, 0);
  fixed_rate = new QLineEdit(fixed_page);
  fixed_rate->setMaximumWidth(100);
  fixed_row->addWidget(fixed_rate);
  fixed_row->addWidget(Caption(fixed_page, "%（年利率）"));
  fixed_row->addStretch();

  auto* lpr_page = new QWidget(rate_pages_);
  auto* lpr_grid = new QGridLayout(lpr_page);
  lpr_grid->setContentsMargins(0, 0, 0, 0);
  tenor = new QComboBox(lpr_page);
  tenor->addItem(QStringLiteral("1 年期 LPR"));
  tenor->addItem(QStringLiteral("5 年期 LPR"));
  SetTextColour(tenor, kPlannerMaroon);
  spread =
      MakeWhole(lpr_page, -plan::rules::kMaxSpreadBp, plan::rules::kMaxSpreadBp, "加点", "基点");
  QLabel* spread_label = Caption(lpr_page, "加点：");
  auto* spread_row = new QHBoxLayout;
  spread_row->addWidget(spread);
  spread_row->addWidget(Caption(lpr_page, "基点"));
  lpr_grid->addWidget(tenor, 0, 0);
  lpr_grid->addWidget(spread_label, 0, 1);
  lpr_grid->addLayout(spread_row, 0, 2);
  reprice_january = new QRadioButton(QStringLiteral("每年 1 月 1 日"), lpr_page);
  reprice_anniversary = new QRadioButton(QStringLiteral("放款周年日"), lpr_page);
  auto* reprice_group = new QButtonGroup(lpr_page);
  reprice_group->addButton(reprice_january);
  reprice_group->addButton(reprice_anniversary);
  QLabel* reprice_label = Caption(lpr_page, "重定价：");
  lpr_grid->addWidget(reprice_label, 1, 0);
  lpr_grid->addWidget(reprice_january, 1, 1);
  lpr_grid->addWidget(reprice_anniversary, 1, 2);
  spread_label->setBuddy(spread);
  spread->setAccessibleName(QStringLiteral("LPR 加点（基点）"));
  // List boxes without a label of their own say what they are in their description: on Linux
  // a list box's name is its current item.
  tenor->setAccessibleName(QStringLiteral("LPR 期限"));
  tenor->setAccessibleDescription(tenor->accessibleName());
  reprice_january->setAccessibleDescription(QStringLiteral("LPR 重定价日"));
  reprice_anniversary->setAccessibleDescription(QStringLiteral("LPR 重定价日"));

  auto* provident_page = new QWidget(rate_pages_);
  auto* provident_row = new QHBoxLayout(provident_page);
  provident_row->setContentsMargins(0, 0, 0, 0);
  home = new QComboBox(provident_page);
  home->addItem(QStringLiteral("首套住房"));
  home->addItem(QStringLiteral("二套住房"));
  SetTextColour(home, kPlannerMaroon);
  home->setAccessibleName(QStringLiteral("公积金利率：首套或二套住房"));
  home->setAccessibleDescription(home->accessibleName());
  provident_row->addWidget(home);
  provident_row->addStretch();

  rate_pages_->addWidget(fixed_page);
  rate_pages_->addWidget(lpr_page);
  rate_pages_->addWidget(provident_page);
  grid->addWidget(rate_pages_, row++, 1);

  rate_now = new RateNowLabel(this);
  rate_now->setObjectName(QStringLiteral("RateNow"));
  rate_now->setFont(PlannerNoteFont());
  SetTextColour(rate_now, kPlannerNoteGrey);
  rate_now->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  rate_now->setFocusPolicy(Qt::TabFocus);
  grid->addWidget(rate_now, row++, 1);
  rate_msg_ = MakeErrorLabel(this, "RateMessage");
  grid->addWidget(rate_msg_, row++, 1);
  part_msg_ = MakeErrorLabel(this, "PartMessage");
  grid->addWidget(part_msg_, row++, 0, 1, 2);

  TieLabel(kind_label, kind);
  TieLabel(amount_label, amount->Edit());
  amount->setAccessibleName(QStringLiteral("金额"));
  TieLabel(term_label, years);
  years->setAccessibleName(QStringLiteral("期限（年）"));
  months->setAccessibleName(QStringLiteral("期限（另加月数）"));
  TieLabel(model_label, model);
  fixed_rate->setAccessibleName(QStringLiteral("固定年利率（%）"));
  installment->setAccessibleDescription(method_label->text());
  principal->setAccessibleDescription(method_label->text());
  reprice_label->setBuddy(reprice_january);

  const auto guarded = [](auto body) { return [body] { Guarded(body); }; };
  connect(kind, &QComboBox::activated, this, guarded([this] {
            const auto chosen =
                kind->currentIndex() == 0 ? plan::PartKind::Provident : plan::PartKind::Commercial;
            Change(QStringLiteral("更改贷款类型"), {}, [&](plan::Part& p) { p.kind = chosen; });
          }));
  connect(amount, &MoneyField::edited, this, guarded([this] { AmountEdited(); }));
  connect(years, &WholeNumberField::edited, this, guarded([this] { TermEdited(); }));
  connect(months, &WholeNumberField::edited, this, guarded([this] { TermEdited(); }));
  for (auto* button : {installment, principal}) {
    connect(button, &QRadioButton::clicked, this, guarded([this] {
              const auto chosen =
                  installment->isChecked() ? plan::Method::Installment : plan::Method::Principal;
              Change(QStringLiteral("更改还款方式"), {}, [&](plan::Part& p) { p.method = chosen; });
            }));
  }
  connect(model, &QComboBox::activated, this,
          [this](int index) { Guarded([&] { ModelChosen(index); }); });
  connect(fixed_rate, &QLineEdit::textEdited, this, guarded([this] { FixedRateEdited(); }));
  connect(tenor, &QComboBox::activated, this, guarded([this] { LprEdited(); }));
  connect(spread, &WholeNumberField::edited, this, guarded([this] { LprEdited(); }));
  for (auto* button : {reprice_january, reprice_anniversary})
    connect(button, &QRadioButton::clicked, this, guarded([this] { LprEdited(); }));
  connect(home, &QComboBox::activated, this, guarded([this] {
            const auto chosen = home->currentIndex() == 0 ? plan::Home::First : plan::Home::Second;
            Change(QStringLiteral("更改公积金利率"), {},
                   [&](plan::Part& p) { p.rate = plan::ProvidentRate{chosen}; });
          }));
  connect(duplicate, &QToolButton::clicked, this, guarded([this] {
            document_->Edit(QStringLiteral("复制贷款"), {},
                            [this](plan::Plan& p) { plan::CopyPart(p, index_); });
          }));
  connect(remove, &QToolButton::clicked, this, guarded([this] {
            document_->Edit(QStringLiteral("删除贷款"), {},
                            [this](plan::Plan& p) { plan::RemovePart(p, index_); });
          }));
  // A field left ends its run of merged edits: the next change is an undo step of its own.
  for (QWidget* field : {static_cast<QWidget*>(amount->Edit()), static_cast<QWidget*>(fixed_rate),
                         static_cast<QWidget*>(years), static_cast<QWidget*>(months),
                         static_cast<QWidget*>(spread)}) {
    field->installEventFilter(this);
  }
  // The editor is long: the wheel scrolls it past fields without changing them.
  for (QWidget* field :
       {static_cast<QWidget*>(kind), static_cast<QWidget*>(amount->Unit()),
        static_cast<QWidget*>(years), static_cast<QWidget*>(months), static_cast<QWidget*>(model),
        static_cast<QWidget*>(tenor), static_cast<QWidget*>(spread), static_cast<QWidget*>(home)}) {
    GuardWheel(field);
  }
}

void PartEditor::Describe() {
  duplicate->setAccessibleName(
      QStringLiteral("复制%1").arg(QString::fromStdString(plan::PartCaption(index_))));
  duplicate->setToolTip(QStringLiteral("复制这笔贷款"));
  remove->setAccessibleName(
      QStringLiteral("删除%1").arg(QString::fromStdString(plan::PartCaption(index_))));
  remove->setToolTip(QStringLiteral("删除这笔贷款及其事件"));
}

void PartEditor::Change(const QString& text, const QString& field,
                        const std::function<void(plan::Part&)>& change) {
  const int index = index_;
  const bool was_changing = changing_;
  changing_ = true;
  const auto done = qScopeGuard([&] { changing_ = was_changing; });
  document_->Edit(
      text, field.isEmpty() ? QString() : QStringLiteral("parts[%1].%2").arg(index).arg(field),
      [&](plan::Plan& p) {
        if (index < static_cast<int>(p.parts.size())) change(p.parts[index]);
      });
}

void PartEditor::SetInputError(QLabel* label, QWidget* field, const QString& text) {
  ShowPlannerMessage(*label, field, text);
  emit inputErrorsChanged();
}

const plan::Part& PartEditor::RunStart() {
  if (!run_start_) run_start_ = document_->Plan().parts.at(static_cast<std::size_t>(index_));
  return *run_start_;
}

void PartEditor::AmountEdited() {
  const plan::Fen before = RunStart().amount;
  const auto fen = amount->Value();
  amount_unparsed_ = !fen;
  if (!fen) {
    SetInputError(amount_msg_, amount->Edit(), amount->FormatProblem());
    // What the first keys of this text made of the amount does not stay behind it.
    Change(QStringLiteral("更改金额"), QStringLiteral("amount"),
           [&](plan::Part& p) { p.amount = before; });
    return;
  }
  SetInputError(amount_msg_, amount->Edit(), {});
  Change(QStringLiteral("更改金额"), QStringLiteral("amount"),
         [&](plan::Part& p) { p.amount = *fen; });
}

void PartEditor::TermEdited() {
  const int before = RunStart().months;
  const auto whole_years = years->Value();
  const auto extra_months = months->Value();
  term_unparsed_ = !whole_years || !extra_months;
  if (term_unparsed_) {
    SetInputError(term_msg_, years, whole_years ? months->Problem() : years->Problem());
    Change(QStringLiteral("更改期限"), QStringLiteral("months"),
           [&](plan::Part& p) { p.months = before; });
    return;
  }
  SetInputError(term_msg_, years, {});
  const int total = *whole_years * 12 + *extra_months;
  Change(QStringLiteral("更改期限"), QStringLiteral("months"),
         [&](plan::Part& p) { p.months = total; });
}

void PartEditor::ModelChosen(int index) {
  Change(QStringLiteral("更改利率方式"), {}, [&](plan::Part& p) {
    switch (index) {
      case kFixedPage:
        if (!std::holds_alternative<plan::FixedRate>(p.rate)) {
          const auto typed = PercentTextToRate(fixed_rate->text());
          p.rate = plan::FixedRate{typed.value_or(plan::Rate{0})};
        }
        break;
      case kLprPage:
        if (!std::holds_alternative<plan::LprRate>(p.rate))
          p.rate = plan::LprRate{TenorForTerm(p.months), 0, plan::Reprice::January};
        break;
      default:
        if (!std::holds_alternative<plan::ProvidentRate>(p.rate))
          p.rate = plan::ProvidentRate{plan::Home::First};
        break;
    }
  });
  // Events that only fit the old model now show their error on the events list.
}

void PartEditor::FixedRateEdited() {
  const plan::RateModel before = RunStart().rate;
  const auto rate = PercentTextToRate(fixed_rate->text());
  rate_unparsed_ = !rate;
  if (!rate) {
    SetInputError(rate_msg_, fixed_rate,
                  fixed_rate->text().trimmed().isEmpty()
                      ? QStringLiteral("请输入年利率")
                      : QStringLiteral("年利率须为数字，最多四位小数，如 3.85"));
    Change(QStringLiteral("更改利率"), QStringLiteral("rate"),
           [&](plan::Part& p) { p.rate = before; });
    return;
  }
  SetInputError(rate_msg_, fixed_rate, {});
  Change(QStringLiteral("更改利率"), QStringLiteral("rate"),
         [&](plan::Part& p) { p.rate = plan::FixedRate{*rate}; });
}

void PartEditor::LprEdited() {
  const plan::RateModel before = RunStart().rate;
  const auto spread_bp = spread->Value();
  spread_unparsed_ = !spread_bp;
  if (!spread_bp) {
    SetInputError(rate_msg_, spread, spread->Problem());
    Change(QStringLiteral("更改 LPR 利率"), QStringLiteral("rate.lpr"),
           [&](plan::Part& p) { p.rate = before; });
    return;
  }
  SetInputError(rate_msg_, spread, {});
  const plan::LprRate lpr{
      tenor->currentIndex() == 0 ? plan::LprTenor::OneYear : plan::LprTenor::FiveYear, *spread_bp,
      reprice_anniversary->isChecked() ? plan::Reprice::Anniversary : plan::Reprice::January};
  Change(QStringLiteral("更改 LPR 利率"), QStringLiteral("rate.lpr"),
         [&](plan::Part& p) { p.rate = lpr; });
}

void PartEditor::Load(const plan::Part& part, bool can_remove) {
  const QSignalBlocker blocks[] = {QSignalBlocker(kind),   QSignalBlocker(years),
                                   QSignalBlocker(months), QSignalBlocker(model),
                                   QSignalBlocker(tenor),  QSignalBlocker(spread),
                                   QSignalBlocker(home),   QSignalBlocker(fixed_rate)};
  if (!changing_) run_start_.reset();  // changed elsewhere (undo, another part): a new run
  setTitle(PartTitle(index_, part.kind));
  kind->setCurrentIndex(part.kind == plan::PartKind::Provident ? 0 : 1);
  // A typed amount the plan could not take stays as typed, with its message.
  if (!amount_unparsed_) amount->SetValue(part.amount);
  if (!term_unparsed_) {
    years->setValue(part.months / 12);
    months->setValue(part.months % 12);
  }
  (part.method == plan::Method::Installment ? installment : principal)->setChecked(true);
  remove->setEnabled(can_remove);

  int page = kFixedPage;
  if (const auto* fixed = std::get_if<plan::FixedRate>(&part.rate)) {
    if (!rate_unparsed_ && PercentTextToRate(fixed_rate->text()) != fixed->annual)
      fixed_rate->setText(RateInputText(fixed->annual));
  } else if (const auto* lpr = std::get_if<plan::LprRate>(&part.rate)) {
    page = kLprPage;
    tenor->setCurrentIndex(lpr->tenor == plan::LprTenor::OneYear ? 0 : 1);
    if (!spread_unparsed_) spread->setValue(lpr->spread_bp);
    (lpr->reprice == plan::Reprice::January ? reprice_january : reprice_anniversary)
        ->setChecked(true);
  } else if (const auto* provident = std::get_if<plan::ProvidentRate>(&part.rate)) {
    page = kProvidentPage;
    home->setCurrentIndex(provident->home == plan::Home::First ? 0 : 1);
  }
  if (page != kFixedPage && rate_unparsed_) {
    rate_unparsed_ = false;  // the typed fixed rate no longer applies
    SetInputError(rate_msg_, fixed_rate, {});
  }
  if (page != kLprPage && spread_unparsed_) {
    spread_unparsed_ = false;  // nor a typed spread
    SetInputError(rate_msg_, spread, {});
  }
  model->setCurrentIndex(page);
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
    if (slot.isEmpty()) slot = text;
  }
  if (!amount_unparsed_) ShowPlannerMessage(*amount_msg_, amount->Edit(), amount_text);
  if (!term_unparsed_) ShowPlannerMessage(*term_msg_, years, term_text);
  QWidget* rate_field = model->currentIndex() == kFixedPage ? static_cast<QWidget*>(fixed_rate)
                        : model->currentIndex() == kLprPage ? static_cast<QWidget*>(spread)
                                                            : static_cast<QWidget*>(home);
  if (!rate_unparsed_ && !spread_unparsed_) ShowPlannerMessage(*rate_msg_, rate_field, rate_text);
  ShowPlannerMessage(*part_msg_, this, part_text);
}

void PartEditor::ShowRateNow(std::optional<plan::Rate> rate, const QString& table_note) {
  QString text = QStringLiteral("当前利率 ") + (rate ? RateQText(*rate) : QStringLiteral("—"));
  if (model->currentIndex() != kFixedPage) text += QStringLiteral("；%1").arg(table_note);
  // Set only when it says something new: a selectable label set anew lays out its text again
  // with its part's next layout pass.
  if (rate_now->text() != text) rate_now->setText(text);
}

bool PartEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    document_->BreakMerge();
    run_start_.reset();
  }
  return QGroupBox::eventFilter(watched, event);
}

std::vector<QWidget*> PartEditor::TabChain() const {
  return {kind,       duplicate, remove,      amount->Edit(),  amount->Unit(),
          years,      months,    installment, principal,       model,
          fixed_rate, tenor,     spread,      reprice_january, reprice_anniversary,
          home,       rate_now};
}

bool PartEditor::HasInputErrors() const {
  return amount_unparsed_ || rate_unparsed_ || term_unparsed_ || spread_unparsed_;
}

}  // namespace gjj
