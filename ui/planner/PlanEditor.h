// Everything the user types about a plan: its name, the payout day, the first due date, the
// parts, the events and the provident-fund accounts. Shows the document it is given and turns each
// change into one edit.
#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "PlanOutcome.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace gjj {

class AccountEditor;
class DateField;
class EventList;
class PartEditor;
class PlanNameValidator;
class PlanDocument;

class PlanEditor : public QWidget {
  Q_OBJECT
 public:
  explicit PlanEditor(QWidget* parent = nullptr);

  // Shows `document` (a scenario); null shows nothing.
  void SetDocument(PlanDocument* document);
  // Marks the outcome's errors next to their fields and shows each part's rate now.
  void ShowOutcome(const PlanOutcome& outcome, QDate today);
  // A typed amount or rate that is no number (the plan could not take it).
  bool HasInputErrors() const;

  void AddPart();

  const std::vector<PartEditor*>& Parts() const { return parts_; }
  EventList* Events() const { return events_; }
  AccountEditor* Accounts() const { return accounts_; }

 signals:
  void inputErrorsChanged();
  // A part's 月供 → 金额 or 月供 → 期限.
  void solveAsked(int index, bool months);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  // Brings the part editors to the plan's parts: one part added or removed moves only the editors
  // after it, so a plan of many parts takes an add or an undo at once.
  void SyncParts(const std::vector<plan::Part>& parts);
  void InsertPart(int at);
  void RemovePart(int at);
  // An edit from typing in a date field.
  void EditRun(const QString& text, const QString& field,
               const std::function<void(plan::Plan&)>& change);
  void StartEdited();
  void FirstDueEdited();
  void ScrollToFocus();

  PlanDocument* document_ = nullptr;
  QLineEdit* name_ = nullptr;
  PlanNameValidator* name_validator_ = nullptr;
  QLabel* name_msg_ = nullptr;  // the name was cut to its limit
  DateField* start_ = nullptr;
  QCheckBox* first_due_set_ = nullptr;
  DateField* first_due_ = nullptr;
  QComboBox* accrual_ = nullptr;  // 按日计息, 按月计息
  QPushButton* add_part_ = nullptr;
  QLabel* plan_message_ = nullptr;  // problems of the whole plan
  QVBoxLayout* parts_layout_ = nullptr;
  std::vector<PartEditor*> parts_;
  std::vector<plan::Part> shown_parts_;  // the parts the editors showed last
  EventList* events_ = nullptr;
  AccountEditor* accounts_ = nullptr;
  QLabel* start_msg_ = nullptr;
  QLabel* first_due_msg_ = nullptr;
  bool start_unparsed_ = false;
  bool first_due_unparsed_ = false;
  bool scroll_pending_ = false;
  std::optional<plan::Plan> run_start_;  // the plan when a date field was entered
  bool editing_ = false;
};

}  // namespace gjj
