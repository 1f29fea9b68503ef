// The plan's 公积金账户 section: the borrower's account and an optional second one, and how they
// pay the loan. The accounts run beside the loan; this is where the user types what they are.
#pragma once

#include <QGroupBox>
#include <array>
#include <utility>
#include <vector>

#include "TypingRun.h"
#include "gjj/plan/PlanTypes.h"
#include "gjj/planfile/FieldError.h"

class QLabel;
class QPushButton;

namespace gjj {

class AccountBox;
class OffsetEditor;
class PlanDocument;

class AccountEditor : public QGroupBox {
  Q_OBJECT
 public:
  explicit AccountEditor(QWidget* parent = nullptr);

  // Shows `document`'s accounts from now on (null: none), without typed leftovers.
  void SetDocument(PlanDocument* document);
  void Load(const plan::Plan& plan);
  // Whether an error at `path` shows in this section.
  static bool Owns(const plan::FieldPath& path);
  // The checks' messages of the accounts and the offset, each at its field; an empty list clears
  // them.
  void ShowErrors(const std::vector<std::pair<plan::FieldPath, QString>>& errors);
  bool HasInputErrors() const;

  const std::array<AccountBox*, 2>& Boxes() const { return boxes_; }
  OffsetEditor* Offset() const { return offset_; }

 signals:
  void inputErrorsChanged();

 private:
  TypingRun* runs_;
  std::array<AccountBox*, 2> boxes_{};
  QPushButton* add_ = nullptr;
  OffsetEditor* offset_ = nullptr;
  QLabel* message_ = nullptr;  // the accounts as a whole
};

}  // namespace gjj
