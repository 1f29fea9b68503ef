/*
 * TypingRun keeps the plan as it stood when a run of typing began, taken on the run's first edit.
 * It drops that snapshot when the run ends: focus leaves a watched field, a choice is made, the
 * unit is switched, the document changes, or the plan is reloaded by something other than its own
 * edit. FieldMessage keeps a parse error on a field's label ahead of the checks' messages.
 */
#include "TypingRun.h"

#include <QEvent>
#include <QLabel>
#include <QScopeGuard>

#include <QLineEdit>

#include "ErrorReport.h"
#include "MoneyField.h"
#include "PlanDocument.h"
#include "PlannerStyle.h"

namespace gjj {

void TypingRun::SetDocument(PlanDocument* document) {
  document_ = document;
  start_.reset();
}

const plan::Plan& TypingRun::Start() {
  // Taken only once per run, and later edits reuse it; without a document an empty Plan is stored.
  if (!start_) start_ = document_ != nullptr ? document_->Plan() : plan::Plan{};
  return *start_;
}

void TypingRun::Edit(const QString& text, const QString& field,
                     const std::function<void(plan::Plan&)>& change) {
  if (document_ == nullptr) return;
  Start();  // taken before the change
  // Stays true through the document's Edit, so a Loaded call that this edit triggers keeps the
  // start. The scope guard clears it even if Edit exits by an exception.
  editing_ = true;
  const auto done = qScopeGuard([this] { editing_ = false; });
  document_->Edit(text, field, change);
  // A choice (no field to merge on) is a change of its own: the text typed next starts a new
  // run, so refusing that text does not take the choice back with it.
  if (field.isEmpty()) start_.reset();
}

void TypingRun::Loaded() {
  if (!editing_) start_.reset();
}

void TypingRun::Watch(QWidget* field) {
  field->installEventFilter(this);
}

void TypingRun::WatchMoney(MoneyField* field, const std::function<void()>& typed) {
  connect(field->Edit(), &QLineEdit::textEdited, this, GuardedSlot(typed));
  connect(field, &MoneyField::unitSwitched, this, GuardedSlot([this, typed] {
            if (document_ == nullptr) return;
            // Breaking the merge and resetting the start on both sides of typed() makes the unit
            // switch an undo step of its own, merged with neither the typing before it nor the
            // typing after.
            document_->BreakMerge();
            start_.reset();
            typed();
            document_->BreakMerge();
            start_.reset();
          }));
  Watch(field->Edit());
}

bool TypingRun::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (document_ != nullptr) document_->BreakMerge();
    start_.reset();
  }
  return QObject::eventFilter(watched, event);
}

void FieldMessage::Typed(const QString& problem) {
  unparsed = !problem.isEmpty();
  ShowPlannerMessage(*label, field, problem);
}

void FieldMessage::Checked(const QString& text) {
  // While a parse problem is shown, the checks' messages are held back.
  if (!unparsed) ShowPlannerMessage(*label, field, text);
}

void FieldMessage::Forget() {
  if (!unparsed) return;
  unparsed = false;
  ShowPlannerMessage(*label, field, {});
}

}  // namespace gjj
