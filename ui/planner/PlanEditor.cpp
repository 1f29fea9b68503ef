/*
 * Builds the plan form and keeps it and the document in step both ways: each user change becomes a
 * PlanDocument::Edit, and each planChanged runs Load, which writes the plan back into the fields
 * under signal blockers so that the writing does not return as new edits. The date fields keep a
 * snapshot of the plan from the start of a typing run in run_start_, so a text that is no date
 * puts back the value the run began with. Leaving a field ends both the run and its merge. Part
 * editors are added or removed one at a time by comparing the parts last shown with the new ones.
 * ShowOutcome routes the engine's errors to the field, part, event or account they belong to.
 */
#include "PlanEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "AccountEditor.h"
#include "EditorFields.h"
#include "ErrorReport.h"
#include "EventList.h"
#include "PartEditor.h"
#include "PlanDocument.h"
#include "PlanFigures.h"
#include "PlanNames.h"
#include "PlannerStyle.h"
#include "WindowWording.h"
#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj {
namespace {

// Where `shorter` becomes `longer` by one part put in, if it does.
std::optional<std::size_t> InsertedAt(const std::vector<plan::Part>& shorter,
                                      const std::vector<plan::Part>& longer) {
  // Only lists that differ in size by exactly one can be one insertion. Example: shorter {A,B} and
  // longer {A,X,B} stop the prefix at 1, then B matches longer[2], giving 1. Shorter {A,B} and
  // longer {A,B,X} give 2, the end.
  if (longer.size() != shorter.size() + 1) return std::nullopt;
  // Skips the common prefix; the first mismatch is the only place the new part can be.
  std::size_t at = 0;
  while (at < shorter.size() && shorter[at] == longer[at]) ++at;
  // Everything after that point must match shifted by one. Otherwise the lists differ by more than
  // one insertion, as {A,B} and {X,A,C} do.
  for (std::size_t k = at; k < shorter.size(); ++k)
    if (shorter[k] != longer[k + 1]) return std::nullopt;
  return at;
}

}  // namespace

PlanEditor::PlanEditor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanEditor"));
  auto* layout = new QVBoxLayout(this);
  // Never shorter than the parts need: laid out in less (a part just added, the scroll area
  // not yet grown), every part would be squeezed by a pixel and laid out anew, then again.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("PlanName"));
  // The validator holds the name to the rule's character limit and reports through TakeCut()
  // whether it cut the typed text, which the textEdited handler below turns into a message.
  name_validator_ =
      new PlanNameValidator(static_cast<qsizetype>(plan::rules::kMaxNameChars), name_);
  name_->setValidator(name_validator_);
  name_->setPlaceholderText(QStringLiteral("如：我的房贷"));
  auto* name_label = new QLabel(QStringLiteral("名称："), this);
  form->addRow(name_label, name_);
  TieLabel(name_label, name_);
  name_msg_ = MakeErrorLabel(this, "NameMessage");
  // An empty label puts the message on its own row beneath the field.
  form->addRow(QString(), name_msg_);

  start_ = new DateField(this);
  start_->setObjectName(QStringLiteral("Start"));
  auto* start_label = new QLabel(QStringLiteral("放款日："), this);
  form->addRow(start_label, start_);
  TieLabel(start_label, start_->Edit());
  start_->SetAccessibleName(start_->Edit()->accessibleName());
  start_msg_ = MakeErrorLabel(this, "StartMessage");
  form->addRow(QString(), start_msg_);

  first_due_set_ = new QCheckBox(QStringLiteral("指定"), this);
  first_due_set_->setObjectName(QStringLiteral("FirstDueSet"));
  first_due_ = new DateField(this);
  first_due_->setObjectName(QStringLiteral("FirstDue"));
  auto* due_row = new QHBoxLayout;
  due_row->addWidget(first_due_, 1);
  due_row->addWidget(first_due_set_);
  auto* due_label = new QLabel(QStringLiteral("首次还款日："), this);
  form->addRow(due_label, due_row);
  TieLabel(due_label, first_due_->Edit());
  first_due_->SetAccessibleName(first_due_->Edit()->accessibleName());
  first_due_set_->setAccessibleName(QStringLiteral("指定首次还款日"));
  first_due_set_->setAccessibleDescription(QStringLiteral("不指定时为放款日后一个月的同一天"));
  first_due_msg_ = MakeErrorLabel(this, "FirstDueMessage");
  form->addRow(QString(), first_due_msg_);

  // How interest is counted; by days is what the bank's bill shows.
  accrual_ = new QComboBox(this);
  accrual_->setObjectName(QStringLiteral("Accrual"));
  // Each entry carries its Accrual value as item data; the activated handler and Load go by that
  // data through currentData and findData, not by position.
  for (const auto& [caption, accrual] : plan::kAccrualCaptions) {
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    if (accrual == plan::Accrual::Bank) text += QStringLiteral("（与银行账单一致）");
    accrual_->addItem(text, static_cast<int>(accrual));
  }
  SetTextColour(accrual_, kPlannerMaroon);
  accrual_->setToolTip(
      QStringLiteral("按日计息：首期不足一月、期中利率变化和两个还款日之间的提前还款按实际天数"
                     "计息（年利率 / 360），与银行账单一致。\n按月计息：每期按月利率计息，"
                     "利率变化和提前还款从还款日起生效。"));
  auto* accrual_label =
      new QLabel(QString::fromUtf8(plan::kAccrualLabel) + QStringLiteral("："), this);
  form->addRow(accrual_label, accrual_);
  TieLabel(accrual_label, accrual_);
  accrual_->setAccessibleDescription(accrual_label->text());
  GuardWheel(accrual_);

  plan_message_ = MakeErrorLabel(this, "PlanMessage");
  layout->addWidget(plan_message_);

  parts_layout_ = new QVBoxLayout;
  layout->addLayout(parts_layout_);
  add_part_ = new QPushButton(QStringLiteral("+ 添加贷款"), this);
  add_part_->setObjectName(QStringLiteral("AddPart"));
  add_part_->setAccessibleName(QStringLiteral("添加贷款"));
  add_part_->setToolTip(QStringLiteral("添加一笔贷款（Ctrl+N）"));
  auto* add_row = new QHBoxLayout;
  add_row->addWidget(add_part_);
  add_row->addStretch();
  layout->addLayout(add_row);

  auto* events_caption = new QLabel(QStringLiteral("事件（提前还款、利率变化）："), this);
  layout->addWidget(events_caption);
  events_ = new EventList(this);
  layout->addWidget(events_);
  accounts_ = new AccountEditor(this);
  layout->addWidget(accounts_);
  connect(accounts_, &AccountEditor::inputErrorsChanged, this, &PlanEditor::inputErrorsChanged);
  layout->addStretch();

  // Each keystroke in the name is an edit of field "name", so a run of typing merges into one undo
  // step until focus leaves. The cut message is set before the document check, so it shows even
  // with no document.
  connect(name_, &QLineEdit::textEdited, this, GuardedSlot([this] {
            ShowPlannerMessage(*name_msg_, name_,
                               name_validator_->TakeCut()
                                   ? NameLengthText() + QStringLiteral("，多出的部分没有保留")
                                   : QString());
            if (document_ == nullptr) return;
            const std::string text = name_->text().toStdString();
            document_->Edit(QStringLiteral("更改名称"), QStringLiteral("name"),
                            [&](plan::Plan& p) { p.name = text; });
          }));
  connect(start_, &DateField::edited, this, GuardedSlot([this] { StartEdited(); }));
  connect(first_due_, &DateField::edited, this, GuardedSlot([this] { FirstDueEdited(); }));
  connect(first_due_set_, &QCheckBox::clicked, this, GuardedSlot([this] { FirstDueEdited(); }));
  connect(add_part_, &QPushButton::clicked, this, GuardedSlot([this] { AddPart(); }));
  connect(accrual_, &QComboBox::activated, this, GuardedSlot([this] {
            if (document_ == nullptr) return;
            const auto chosen = static_cast<plan::Accrual>(accrual_->currentData().toInt());
            // An empty field key never merges, because PlanDocument's mergeWith refuses it, so
            // each choice is its own undo step.
            document_->Edit(QStringLiteral("更改计息方式"), {},
                            [&](plan::Plan& p) { p.accrual = chosen; });
          }));
  // Focus leaving any of these three fields ends the merge run, through eventFilter below.
  for (QWidget* field : {static_cast<QWidget*>(name_), static_cast<QWidget*>(start_->Edit()),
                         static_cast<QWidget*>(first_due_->Edit())}) {
    field->installEventFilter(this);
  }
  // Tab runs top to bottom: the plan's fields, the parts (put in after the check box), then the
  // buttons and events.
  setTabOrder(name_, start_->Edit());
  setTabOrder(start_->Edit(), first_due_->Edit());
  setTabOrder(first_due_->Edit(), first_due_set_);
  setTabOrder(first_due_set_, accrual_);
  // InsertPart later chains each part's fields in after accrual_ or after the part before, so they
  // come between the check box chain and this button.
  setTabOrder(accrual_, add_part_);
  // The editor sits in a scroll area: whatever takes the focus, by key, click or a new part,
  // comes into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // scroll_pending_ folds a burst of focus changes into one deferred scroll; focus outside this
    // editor is ignored.
    if (now == nullptr || !isAncestorOf(now) || scroll_pending_) return;
    scroll_pending_ = true;
    // After the layout has placed a part just added.
    QTimer::singleShot(0, this, [this] { ScrollToFocus(); });
  });
}

void PlanEditor::ScrollToFocus() {
  // Cleared first, so the next focus change can schedule again even when nothing scrolls here.
  scroll_pending_ = false;
  QWidget* focused = QApplication::focusWidget();
  // Focus may have moved away between the change and this deferred call.
  if (focused == nullptr || !isAncestorOf(focused)) return;
  // Uses the nearest enclosing scroll area; with none, nothing scrolls.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
      // Runs pending layout requests now, so a part just added has its final geometry before
      // ensureWidgetVisible measures it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      area->ensureWidgetVisible(focused);
      return;
    }
  }
}

bool PlanEditor::eventFilter(QObject* watched, QEvent* event) {
  // Leaving a name or date field ends its merge run and drops the run's snapshot, so typing there
  // again starts a fresh undo step from the plan as it then is.
  if (event->type() == QEvent::FocusOut && document_ != nullptr) {
    document_->BreakMerge();
    run_start_.reset();
  }
  return QWidget::eventFilter(watched, event);
}

void PlanEditor::SetDocument(PlanDocument* document) {
  // Stops the old document's planChanged from reaching this editor.
  if (document_ != nullptr) disconnect(document_, nullptr, this, nullptr);
  document_ = document;
  events_->SetDocument(document);
  accounts_->SetDocument(document);
  // A new scenario: no typed leftovers of the old one.
  for (PartEditor* editor : parts_) {
    // Part editors are kept and rebound, not rebuilt; only their typed leftovers go.
    editor->ForgetTyped();
    if (document_ != nullptr) editor->SetDocument(*document_);
  }
  // Emptied so the next SyncParts never reads the new plan's parts as one insertion into, or
  // removal from, the old plan's.
  shown_parts_.clear();
  // A date text left unparsed from the old scenario would otherwise keep Load from showing the new
  // one's dates.
  start_unparsed_ = first_due_unparsed_ = false;
  ShowPlannerMessage(*start_msg_, start_->Edit(), {});
  ShowPlannerMessage(*first_due_msg_, first_due_->Edit(), {});
  if (document_ == nullptr) {
    while (!parts_.empty()) RemovePart(static_cast<int>(parts_.size()) - 1);
    return;
  }
  // Every plan change, undo and redo included, reloads all fields.
  connect(document_, &PlanDocument::planChanged, this, GuardedSlot([this] { Load(); }));
  Load();
}

void PlanEditor::EditRun(const QString& text, const QString& field,
                         const std::function<void(plan::Plan&)>& change) {
  // Marks the edit as this editor's own, so any Load its planChanged causes keeps run_start_. The
  // guard clears the flag on every way out.
  editing_ = true;
  const auto done = qScopeGuard([this] { editing_ = false; });
  document_->Edit(text, field, change);
}

void PlanEditor::StartEdited() {
  if (document_ == nullptr) return;
  const auto date = start_->Value();
  // An unparsable text stays in the field, and HasInputErrors reports it until a date is typed or
  // a document is set.
  start_unparsed_ = !date;
  ShowPlannerMessage(*start_msg_, start_->Edit(), start_->Problem());
  emit inputErrorsChanged();
  // A refused text puts back the date from before it was typed, not what its first keys made.
  if (!run_start_) run_start_ = document_->Plan();
  // Example: the plan starts 2024-01-15 and the user clears the field and types "2024-0". The text
  // is no date, so the plan gets 2024-01-15 from the snapshot, and the run leaves no undo step
  // behind.
  const plan::Date shown = date ? ToPlanDate(*date) : run_start_->start;
  EditRun(QStringLiteral("更改放款日"), QStringLiteral("start"),
          [&](plan::Plan& p) { p.start = shown; });
}

void PlanEditor::FirstDueEdited() {
  if (document_ == nullptr) return;
  // The field can be edited only while the box is checked.
  first_due_->setEnabled(first_due_set_->isChecked());
  const bool set = first_due_set_->isChecked();
  const auto typed = first_due_->Value();
  // Unchecked, the field shows the date that follows from the start: its text does not count.
  first_due_unparsed_ = set && !typed;
  ShowPlannerMessage(*first_due_msg_, first_due_->Edit(),
                     first_due_unparsed_ ? first_due_->Problem() : QString());
  emit inputErrorsChanged();
  // One snapshot serves both date fields; focus out clears it, so each field's run begins with its
  // own.
  if (!run_start_) run_start_ = document_->Plan();
  // What first_due was when the run began, put back while the typed text is no date.
  const std::optional<plan::Date> before = run_start_->first_due;
  const plan::Date date =
      typed ? ToPlanDate(*typed) : plan::DueCalendar(document_->Plan()).FirstDue();
  // Three cases. With the box checked and a text that is no date, first_due returns to its
  // run-start value. Checked with a date, it takes that date. Unchecked, it is reset, so the due
  // date follows from the start again.
  EditRun(QStringLiteral("更改首次还款日"), QStringLiteral("first_due"), [&](plan::Plan& p) {
    if (first_due_unparsed_) {
      p.first_due = before;
    } else if (set) {
      p.first_due = date;
    } else {
      p.first_due.reset();
    }
  });
}

void PlanEditor::AddPart() {
  if (document_ == nullptr) return;
  // Its own undo step, because the field key is empty. The new part comes from the defaults and
  // goes at the end, where SyncParts puts its editor.
  document_->Edit(QStringLiteral("添加贷款"), {},
                  [](plan::Plan& p) { p.parts.push_back(plan::defaults::NewPart()); });
  // Focuses the first field of the last editor, the one the new part gets once Load has synced the
  // editors; the focus change then scrolls it into view.
  if (!parts_.empty()) parts_.back()->TabChain().front()->setFocus(Qt::OtherFocusReason);
}

void PlanEditor::InsertPart(int at) {
  // The editor is a child of this widget; RemovePart deletes it.
  auto* editor = new PartEditor(*document_, at, this);
  parts_layout_->insertWidget(at, editor);
  // Shown now, not when the event loop comes round: the layout counts it from the start.
  if (isVisible()) editor->show();
  connect(editor, &PartEditor::inputErrorsChanged, this, &PlanEditor::inputErrorsChanged);
  connect(editor, &PartEditor::solveAsked, this, &PlanEditor::solveAsked);
  parts_.insert(parts_.begin() + at, editor);
  // Editors after the new one move up by one: inserting at 1 among 3 renumbers the old 1 and 2 to
  // 2 and 3.
  for (std::size_t k = static_cast<std::size_t>(at) + 1; k < parts_.size(); ++k)
    parts_[k]->SetIndex(static_cast<int>(k));
  // Tab runs top to bottom: the plan's fields, each part in turn, then the buttons and events.
  // A new editor's fields join the chain at its end: they move in after the part before.
  QWidget* previous = at == 0 ? static_cast<QWidget*>(accrual_)
                              : parts_[static_cast<std::size_t>(at) - 1]->TabChain().back();
  for (QWidget* w : editor->TabChain()) {
    setTabOrder(previous, w);
    previous = w;
  }
}

void PlanEditor::RemovePart(int at) {
  PartEditor* editor = parts_[static_cast<std::size_t>(at)];
  // An editor may be the sender of the edit that removed it: let its signal finish first.
  editor->hide();
  editor->deleteLater();
  parts_.erase(parts_.begin() + at);
  // Example: removing 0 of 3 renumbers the two that remain to 0 and 1, to match their parts in the
  // plan.
  for (std::size_t k = static_cast<std::size_t>(at); k < parts_.size(); ++k)
    parts_[k]->SetIndex(static_cast<int>(k));
}

void PlanEditor::SyncParts(const std::vector<plan::Part>& parts) {
  // Same count: the editors are kept as they are, and Load refreshes each one from the part at its
  // index.
  if (parts_.size() == parts.size()) return;
  // Only one part put in, and the editors still match the last shown parts: only that editor is
  // made. Example: shown {A,C} and plan {A,B,C}, as after undoing the removal of B, inserts at 1.
  if (const auto added = InsertedAt(shown_parts_, parts);
      added && shown_parts_.size() == parts_.size()) {
    InsertPart(static_cast<int>(*added));
    return;
  }
  // The reverse test finds a single removal: shown {A,B,C} and plan {A,C} remove the editor at 1.
  if (const auto removed = InsertedAt(parts, shown_parts_);
      removed && shown_parts_.size() == parts_.size()) {
    RemovePart(static_cast<int>(*removed));
    return;
  }
  // Any other change: the editors show the parts in order, without typed leftovers.
  for (PartEditor* editor : parts_) editor->ForgetTyped();
  while (parts_.size() > parts.size()) RemovePart(static_cast<int>(parts_.size()) - 1);
  while (parts_.size() < parts.size()) InsertPart(static_cast<int>(parts_.size()));
}

void PlanEditor::Load() {
  if (!editing_) run_start_.reset();  // changed elsewhere: typing starts a new run
  const plan::Plan& plan = document_->Plan();
  {
    // Blocked so that writing the plan into the fields does not fire their edit signals and feed
    // back as new edits.
    const QSignalBlocker b1(name_), b2(start_), b3(first_due_), b4(first_due_set_), b5(accrual_);
    accrual_->setCurrentIndex(accrual_->findData(static_cast<int>(plan.accrual)));
    const QString shown = QString::fromStdString(plan.name);
    // Only a name that differs is written back, so the text being typed is left alone; its cut
    // message is cleared only then.
    if (name_->text() != shown) {
      name_->setText(shown);
      ShowPlannerMessage(*name_msg_, name_, {});
    }
    // A typed date the plan could not take stays as typed, with its message.
    if (!start_unparsed_) start_->setDate(ToQDate(plan.start));
    // The check box and the field's enabled state follow whether the plan fixes a first due date.
    first_due_set_->setChecked(plan.first_due.has_value());
    first_due_->setEnabled(plan.first_due.has_value());
    // An unchecked box makes the typed text irrelevant, so a parse error still pending there is
    // dropped.
    if (!plan.first_due && first_due_unparsed_) {
      first_due_unparsed_ = false;
      ShowPlannerMessage(*first_due_msg_, first_due_->Edit(), {});
    }
    // Shows the fixed date or, when there is none, the one the due calendar derives from the plan.
    if (!first_due_unparsed_)
      first_due_->setDate(
          ToQDate(plan.first_due ? *plan.first_due : plan::DueCalendar(plan).FirstDue()));
  }
  // Runs before shown_parts_ is updated, because it compares the parts shown last with the new
  // ones.
  SyncParts(plan.parts);
  shown_parts_ = plan.parts;
  for (PartEditor* editor : parts_)
    editor->Load(plan.parts[static_cast<std::size_t>(editor->Index())], plan.parts.size() > 1);
  events_->Load(plan);
  accounts_->Load(plan);
  emit inputErrorsChanged();
}

void PlanEditor::ShowOutcome(const PlanOutcome& outcome, QDate today) {
  // One error list per part editor; an error naming a part index beyond the editors is dropped.
  std::vector<std::vector<std::pair<plan::FieldPath, QString>>> part_errors(parts_.size());
  std::vector<std::pair<int, QString>> event_errors;
  std::vector<std::pair<plan::FieldPath, QString>> account_errors;
  QString start_text, first_due_text, plan_text;
  for (const plan::FieldError& error : outcome.errors) {
    const plan::FieldPath& path = error.path;
    const QString text = WindowWording(error);
    const bool item = path.index >= 0;
    const auto is_key = [&](std::string_view key) {
      return path.keys.size() == 1 && path.keys.front() == key;
    };
    // Account errors are taken first, whatever list their path names.
    if (AccountEditor::Owns(path)) {
      account_errors.emplace_back(path, text);
      continue;
    }
    switch (path.list) {
      case plan::List::kParts:
        // Parts and events take only errors that name an item (index 0 or more); their other
        // errors are dropped.
        if (item && path.index < static_cast<int>(part_errors.size()))
          part_errors[static_cast<std::size_t>(path.index)].emplace_back(path, text);
        continue;
      case plan::List::kEvents:
        if (item) event_errors.emplace_back(path.index, text);
        continue;
      case plan::List::kSources:
      case plan::List::kAccounts:
      case plan::List::kNone:
        break;
    }
    // Plan-level errors: the single keys "start" and "first_due" go beside their fields, where the
    // last of each wins; of the rest, only the first is shown.
    if (is_key("start")) {
      start_text = text;
    } else if (is_key("first_due")) {
      first_due_text = text;
    } else if (plan_text.isEmpty()) {
      plan_text = text;
    }
  }
  // A date field still showing its own parse problem keeps that message over the outcome's.
  if (!start_unparsed_) ShowPlannerMessage(*start_msg_, start_->Edit(), start_text);
  if (!first_due_unparsed_) ShowPlannerMessage(*first_due_msg_, first_due_->Edit(), first_due_text);
  ShowPlannerMessage(*plan_message_, this, plan_text);
  // The note of the table the outcome was computed with, which may be older than the one in use.
  const QString& table_note = outcome.rates_note;
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    parts_[k]->ShowErrors(part_errors[k]);
    // Each part shows its rate on today's date from the outcome, together with the note of the
    // rate table.
    parts_[k]->ShowRateNow(outcome.PartRateOn(static_cast<int>(k), ToPlanDate(today)), table_note);
  }
  events_->ShowErrors(event_errors);
  accounts_->ShowErrors(account_errors);
  // Without a result, no event is marked as skipped.
  events_->ShowSkipped(outcome.result ? outcome.result->skipped_events : std::vector<int>{});
}

bool PlanEditor::HasInputErrors() const {
  // Unparsed dates are checked first, then each part, then the accounts; any one of them is
  // enough.
  if (start_unparsed_ || first_due_unparsed_) return true;
  for (const PartEditor* editor : parts_)
    if (editor->HasInputErrors()) return true;
  return accounts_->HasInputErrors();
}

}  // namespace gjj
