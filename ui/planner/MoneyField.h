// An amount typed in 万元 (as in the calculator) or in 元, with the unit beside it. Switching the
// unit rewrites the text in the other unit; the amount stays.
#pragma once

#include <QWidget>
#include <optional>

#include "gjj/plan/PlanTypes.h"

class QComboBox;
class QLineEdit;

namespace gjj {

class MoneyField : public QWidget {
  Q_OBJECT
 public:
  explicit MoneyField(QWidget* parent = nullptr);

  QLineEdit* Edit() const { return edit_; }
  QComboBox* Unit() const { return unit_; }
  bool InYuan() const;
  void SetInYuan(bool yuan);

  // The amount typed, in fen; nullopt when the text is not a plain decimal in its unit.
  std::optional<plan::Fen> Value() const;
  // Shows `fen` unless the text already says it (so typing "60." is not undone).
  void SetValue(plan::Fen fen);
  // Why Value() is empty, for the field's message.
  QString FormatProblem() const;

  void setAccessibleName(const QString& name);

 signals:
  void edited();  // the user changed the text or the unit
  // The user chose the other unit (edited() follows): whoever keeps runs of typing ends one here.
  void unitSwitched();

 private:
  QLineEdit* edit_;
  QComboBox* unit_;
};

}  // namespace gjj
