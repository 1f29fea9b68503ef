// What the account fields share with each other: a run of typing in one field, merged into one
// undo step, and a field's message line, which shows either why the typed text is no value or
// what the plan's checks say of the value.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "gjj/plan/PlanTypes.h"

class QLabel;
class QWidget;

namespace gjj {

class MoneyField;
class PlanDocument;

// The plan as it was when the field being typed in was entered: a text refused puts its value
// back to this, not to what its first keys made. Leaving a watched field ends the run.
class TypingRun : public QObject {
 public:
  using QObject::QObject;

  void SetDocument(PlanDocument* document);
  PlanDocument* Document() const { return document_; }
  // The plan when the run began (an empty one without a document).
  const plan::Plan& Start();
  // One edit of the document; edits of the same `field` merge until the run ends.
  void Edit(const QString& text, const QString& field,
            const std::function<void(plan::Plan&)>& change);
  // The plan was shown anew: changed elsewhere (undo, another field), typing starts a new run.
  void Loaded();
  void Watch(QWidget* field);
  // Calls `typed` on each key typed in `field`; a unit switch is a step of its own between two
  // runs of typing, so undo comes back to the amount it made of the text, and to the one before.
  void WatchMoney(MoneyField* field, const std::function<void()>& typed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PlanDocument* document_ = nullptr;
  std::optional<plan::Plan> start_;
  bool editing_ = false;
};

// A field and the message line under it. A typed text that is no value keeps its message until
// it is one (or the field shows another value); the checks' messages show when there is none.
struct FieldMessage {
  QWidget* field = nullptr;
  QLabel* label = nullptr;
  bool unparsed = false;

  // `problem` is why the text is no value; empty when it is one.
  void Typed(const QString& problem);
  void Checked(const QString& text);
  void Forget();
};

}  // namespace gjj
