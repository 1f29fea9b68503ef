#include "MoneyField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

#include "PlanFigures.h"
#include "PlannerStyle.h"

namespace gjj {

MoneyField::MoneyField(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), unit_(new QComboBox(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_, 1);
  layout->addWidget(unit_);
  unit_->addItem(QStringLiteral("万元"));
  unit_->addItem(QStringLiteral("元"));
  SetTextColour(unit_, kPlannerMaroon);
  edit_->setMinimumWidth(90);
  setFocusProxy(edit_);
  connect(edit_, &QLineEdit::textEdited, this, &MoneyField::edited);
  int shown_unit = 0;
  connect(unit_, &QComboBox::currentIndexChanged, this, [this, shown_unit](int index) mutable {
    // Read the text in the unit it was typed in, then write it in the new one.
    const QString text = edit_->text();
    const auto fen = shown_unit == 0 ? WanTextToFen(text) : YuanTextToFen(text);
    shown_unit = index;
    if (fen) edit_->setText(index == 0 ? FenToWanText(*fen) : FenToYuanText(*fen));
    // A text that was no amount in the old unit may be one in the new (or the other way): it is
    // checked again as if typed.
    emit unitSwitched();
    emit edited();
  });
}

bool MoneyField::InYuan() const {
  return unit_->currentIndex() == 1;
}

void MoneyField::SetInYuan(bool yuan) {
  unit_->setCurrentIndex(yuan ? 1 : 0);
}

std::optional<plan::Fen> MoneyField::Value() const {
  return InYuan() ? YuanTextToFen(edit_->text()) : WanTextToFen(edit_->text());
}

void MoneyField::SetValue(plan::Fen fen) {
  if (Value() == fen) return;
  const QSignalBlocker block(edit_);
  edit_->setText(InYuan() ? FenToYuanText(fen) : FenToWanText(fen));
}

QString MoneyField::FormatProblem() const {
  if (edit_->text().trimmed().isEmpty()) return QStringLiteral("请输入金额");
  return InYuan() ? QStringLiteral("金额须为数字，以元为单位最多两位小数")
                  : QStringLiteral("金额须为数字，以万元为单位最多六位小数");
}

void MoneyField::setAccessibleName(const QString& name) {
  edit_->setAccessibleName(name);
  // A list box reads its current item as its name on Linux: what it is goes in the description.
  unit_->setAccessibleName(name + QStringLiteral("的单位"));
  unit_->setAccessibleDescription(unit_->accessibleName());
}

}  // namespace gjj
