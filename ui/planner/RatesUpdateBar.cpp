/*
 * A notice bar that stays hidden until Offer shows it with a note. Either button hides it again
 * before emitting recalculate or keep, so whoever handles the signal already sees the bar hidden.
 */
#include "RatesUpdateBar.h"

#include <QAccessibleEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Accessibility.h"
#include "PlannerStyle.h"

namespace gjj {

RatesUpdateBar::RatesUpdateBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("RatesUpdateBar"));
  // The calculator's notice colours: black on the pale yellow of its tips, a thin dark frame.
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  setAccessibleName(QStringLiteral("利率表已更新"));
  const QString why = QStringLiteral("现有结果仍按原来的利率表计算；之后的修改和新方案用新表");
  setToolTip(why);
  setAccessibleDescription(why);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("RatesUpdateText"));
  // Plain text, so any markup characters in the note are shown as they are rather than
  // interpreted.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  auto* recalculate = new QPushButton(QStringLiteral("重新计算"), this);
  recalculate->setObjectName(QStringLiteral("RatesRecalculate"));
  recalculate->setAccessibleName(QStringLiteral("用新利率表重新计算所有方案"));
  auto* keep = new QPushButton(QStringLiteral("保持"), this);
  keep->setObjectName(QStringLiteral("RatesKeep"));
  keep->setAccessibleName(QStringLiteral("保持现有结果"));
  layout->addWidget(text_, 1);
  layout->addWidget(recalculate);
  layout->addWidget(keep);
  // Starts hidden; only Offer shows it.
  hide();
  connect(recalculate, &QPushButton::clicked, this, [this] {
    hide();
    emit this->recalculate();
  });
  connect(keep, &QPushButton::clicked, this, [this] {
    hide();
    emit this->keep();
  });
}

void RatesUpdateBar::Offer(const QString& note) {
  const QString message = QStringLiteral("利率表已更新 — %1").arg(note);
  // Worked out before setText changes the label. The screen-reader alert is raised only when the
  // bar was hidden or its text differs, so offering the same note again while it is shown stays
  // silent.
  const bool news = isHidden() || text_->text() != message;
  text_->setText(message);
  show();
  if (!news) return;
  QAccessibleEvent alert(text_, QAccessible::Alert);
  RaiseAccessibleEvent(alert);
}

}  // namespace gjj
