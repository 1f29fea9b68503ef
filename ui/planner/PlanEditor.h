// Everything the user types about a plan: its name, the payout day, the first due date, the
// parts and the events. Shows the document it is given and turns each change into one edit.
#pragma once

#include <QDate>
#include <QWidget>
#include <vector>

#include "PlanOutcome.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace gjj {

class EventList;
class PartEditor;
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

  QLineEdit* name = nullptr;
  QDateEdit* start = nullptr;
  QCheckBox* first_due_set = nullptr;
  QDateEdit* first_due = nullptr;
  QPushButton* add_part = nullptr;
  QLabel* plan_message = nullptr;  // problems of the whole plan

 signals:
  void inputErrorsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  void RebuildParts(int count);
  void FirstDueEdited();

  PlanDocument* document_ = nullptr;
  QVBoxLayout* parts_layout_ = nullptr;
  std::vector<PartEditor*> parts_;
  EventList* events_ = nullptr;
  QLabel* start_msg_ = nullptr;
  QLabel* first_due_msg_ = nullptr;
};

}  // namespace gjj
