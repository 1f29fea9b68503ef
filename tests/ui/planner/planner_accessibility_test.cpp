// What a screen reader gets from the planner, through Qt's accessibility interface: every control
// it can reach says what it is (a name, or for a list box its label) with the role of its kind,
// in each rate model, with an event of each kind, while an event has an error and after, and in
// the event dialog; an error is raised and read with its field, new results are announced.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <optional>

#include <QToolButton>
#include "Accessibility.h"
#include "EditorFields.h"
#include "EventList.h"
#include "PartEditor.h"
#include "PlanCharts.h"
#include "PlanEditor.h"
#include "PlanResultsView.h"

#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

struct SeenEvent {
  QAccessible::Event type;
  QObject* object;
  QString value;  // for value changes
};

// The role a screen reader announces for each kind of control; nullopt for a kind nobody
// decided on yet, which the walk reports.
std::optional<QAccessible::Role> ExpectedRole(const QWidget* w) {
  if (qobject_cast<const QCheckBox*>(w)) return QAccessible::CheckBox;
  if (qobject_cast<const QRadioButton*>(w)) return QAccessible::RadioButton;
  // A button that only opens its menu says so.
  if (const auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->menu())
    return QAccessible::ButtonMenu;
  if (qobject_cast<const QAbstractButton*>(w)) return QAccessible::Button;
  if (qobject_cast<const QComboBox*>(w)) return QAccessible::ComboBox;
  if (qobject_cast<const QLineEdit*>(w)) return QAccessible::EditableText;
  // A text that can only be read is said as text, one that can be edited as a field.
  if (const auto* text = qobject_cast<const QTextEdit*>(w))
    return text->isReadOnly() ? QAccessible::StaticText : QAccessible::EditableText;
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(w))
    return text->isReadOnly() ? QAccessible::StaticText : QAccessible::EditableText;
  if (qobject_cast<const QAbstractSpinBox*>(w)) return QAccessible::SpinBox;
  if (qobject_cast<const QTabBar*>(w)) return QAccessible::PageTabList;
  if (qobject_cast<const QTableView*>(w)) return QAccessible::Table;
  if (w->inherits("QChartView")) return QAccessible::Chart;
  if (qobject_cast<const QLabel*>(w)) return QAccessible::StaticText;
  return std::nullopt;
}

// Where a widget is, for the failure message: its class and the names up to the window.
std::string PathOf(const QWidget* w) {
  QString path = QString::fromLatin1(w->metaObject()->className());
  if (const auto* button = qobject_cast<const QAbstractButton*>(w))
    path += QStringLiteral(" \"%1\"").arg(button->text());
  if (!w->accessibleName().isEmpty()) path += QStringLiteral(" (%1)").arg(w->accessibleName());
  for (const QWidget* at = w; at != nullptr; at = at->parentWidget())
    if (!at->objectName().isEmpty()) path += QStringLiteral(" in ") + at->objectName();
  return path.toStdString();
}

bool HasLetter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// What is wrong with `w` for a screen reader, empty when nothing is.
std::string Problem(QWidget* w) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
  if (accessible == nullptr) return "no accessible interface";
  const auto role = ExpectedRole(w);
  if (!role) return "a kind of control with no expected role";
  if (accessible->role() != *role)
    return "role " + std::to_string(accessible->role()) + ", expected " + std::to_string(*role);
  const QString name = accessible->text(QAccessible::Name);
  const QString description = accessible->text(QAccessible::Description);
  if (qobject_cast<QComboBox*>(w) != nullptr) {
    // On Linux a list box's name is its current item: what it is comes from a label or its
    // description.
    bool labelled = false;
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
      labelled |= qobject_cast<QLabel*>(other->object()) != nullptr;
    if (!labelled && description.isEmpty()) return "a list box without a label or description";
    return {};
  }
  if (!HasLetter(name)) return "no name (\"" + name.toStdString() + "\")";
  if (const auto* label = qobject_cast<QLabel*>(w);
      label != nullptr && !name.contains(label->text()))
    return "a label whose name hides its text: \"" + name.toStdString() + "\"";
  if ((*role == QAccessible::RadioButton || *role == QAccessible::CheckBox) &&
      description.isEmpty())
    return "a choice without a description of what it chooses";
  return {};
}

// Every control under `root` that keyboard focus can reach, with what is wrong with it. The line
// edits inside spin boxes and list boxes and the viewports of scroll areas are parts of those,
// and a widget with a focus proxy passes its focus on; a popup is not a part of the window.
std::vector<std::string> Walk(QWidget* root) {
  std::vector<std::string> problems;
  int walked = 0;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // A list box's popup list is a window of its own, read as part of the list box.
    if (w->focusPolicy() == Qt::NoFocus || w->isWindow() || w->window() != root->window()) continue;
    const QWidget* parent = w->parentWidget();
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent);
    if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
        (area != nullptr && area->viewport() == w) || w->focusProxy() != nullptr)
      continue;
    ++walked;
    const std::string problem = Problem(w);
    if (!problem.empty()) problems.push_back(PathOf(w) + ": " + problem);
  }
  EXPECT_GT(walked, 10);
  return problems;
}

void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

class PlannerAccessibilityTest : public PlannerFixture {
 protected:
  void SetUp() override {
    PlannerFixture::SetUp();
    SetAccessibleEventObserver([this](const QAccessibleEvent& event) {
      QString value;
      if (event.type() == QAccessible::ValueChanged)
        value = static_cast<const QAccessibleValueChangeEvent&>(event).value().toString();
      seen_.push_back({event.type(), event.object(), value});
    });
  }
  void TearDown() override {
    SetAccessibleEventObserver({});
    PlannerFixture::TearDown();
  }

  bool Seen(QAccessible::Event type, QObject* object, const QString& value = {}) const {
    for (const SeenEvent& event : seen_)
      if (event.type == type && event.object == object && event.value == value) return true;
    return false;
  }
  QString Description(QWidget* w) const {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
  }

  std::vector<SeenEvent> seen_;
};

// A fixed part and an LPR part with a prepayment, a rate change and a spread change.
plan::Plan EveryEventKind() {
  plan::Plan p = CombinedPlan();
  p.parts[0].rate = plan::FixedRate{plan::Rate{31000}};
  p.events.push_back({Day("2025-01-01"), 0, plan::RateChange{plan::Rate{29000}}});
  return p;
}

TEST_F(PlannerAccessibilityTest, EveryControlSaysWhatItIsWithItsRole) {
  SetPlan(EveryEventKind());
  ASSERT_EQ(window_->Editor()->Parts().size(), 2u);
  const auto walk = [&](const char* state) {
    SCOPED_TRACE(state);
    for (const std::string& problem : Walk(window_)) ADD_FAILURE() << problem;
  };
  walk("fixed and LPR parts");
  // The charts come from the module once their tab is shown.
  window_->Results()->ShowTab(PlanResultsView::kChartsTab);
  ASSERT_NE(Find("RateChart"), nullptr);
  walk("the charts shown");
  window_->Results()->ShowTab(PlanResultsView::kRowsTab);

  // The provident model on the first part: its rate change has no fixed rate left to change.
  Choose(Part(0).model, 2);
  ASSERT_FALSE(Find<QLabel>("EventsMessage")->isHidden());
  walk("provident and LPR parts, an event with an error");
  window_->UndoAction()->trigger();
  ASSERT_TRUE(Find<QLabel>("EventsMessage")->isHidden());
  walk("the error mended");

  // Each page of the event dialog.
  for (int action = EventDialog::kPrepay; action <= EventDialog::kSpread; ++action) {
    SCOPED_TRACE(action);
    EventDialog dialog(Plan(), Plan().events[static_cast<std::size_t>(action)],
                       QStringLiteral("编辑事件"), action, window_);
    dialog.show();
    for (const std::string& problem : Walk(&dialog)) ADD_FAILURE() << problem;
  }

  // 能贷多少, with both borrowers' fields shown.
  Find<QAction>("AffordAction")->trigger();
  auto* afford = Find<QDialog>("AffordDialog");
  Find<QCheckBox>(afford, "TwoBorrowers")->setChecked(true);
  for (const std::string& problem : Walk(afford)) ADD_FAILURE() << problem;
  afford->close();
}

TEST_F(PlannerAccessibilityTest, AnErrorIsRaisedAndReadWithItsFieldAndNewResultsAnnounced) {
  SetPlan(EveryEventKind());
  const QString own_description = Description(Find<QTableWidget>("Events"));
  ASSERT_FALSE(own_description.isEmpty());
  seen_.clear();

  Choose(Part(0).model, 2);
  const QString message = Find<QLabel>("EventsMessage")->text();
  ASSERT_TRUE(message.startsWith(QStringLiteral("2025-01-01 的事件："))) << message.toStdString();
  EXPECT_TRUE(Seen(QAccessible::Alert, Find<QLabel>("EventsMessage")));
  EXPECT_TRUE(Description(Find<QTableWidget>("Events")).contains(message));
  // The greyed results say why, once.
  EXPECT_TRUE(Seen(QAccessible::Alert, Find<QLabel>("StaleNote")));
  for (QLineEdit* field : {Find<QLineEdit>("FirstPayment"), Find<QLineEdit>("Interest")})
    EXPECT_FALSE(std::any_of(seen_.begin(), seen_.end(), [&](const SeenEvent& e) {
      return e.type == QAccessible::ValueChanged && e.object == field;
    }));

  // Mended: the table reads as before, and every figure that changed is announced.
  seen_.clear();
  window_->UndoAction()->trigger();
  EXPECT_EQ(Description(Find<QTableWidget>("Events")), own_description);
  EXPECT_FALSE(Seen(QAccessible::Alert, Find<QLabel>("EventsMessage")));
  seen_.clear();
  Choose(Part(1).kind, 0);  // a kind changes no figure: nothing to announce
  EXPECT_TRUE(seen_.empty());
  const std::vector<QLineEdit*> figures = {
      Find<QLineEdit>("FirstPayment"), Find<QLineEdit>("CurrentPayment"),
      Find<QLineEdit>("Interest"),     Find<QLineEdit>("Repayment"),
      Find<QLineEdit>("LastDue"),      Find<QLineEdit>("Saved")};
  std::vector<QString> before;
  for (QLineEdit* field : figures) before.push_back(field->text());
  Part(1).years->setValue(20);
  int changed = 0;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE(figures[i]->accessibleName().toStdString());
    const bool differs = figures[i]->text() != before[i];
    changed += differs;
    EXPECT_EQ(Seen(QAccessible::ValueChanged, figures[i], figures[i]->text()), differs);
  }
  EXPECT_GE(changed, 4);
  // Each part's rate now is read with its figure.
  const QString rate_now =
      QAccessible::queryAccessibleInterface(Part(1).rate_now)->text(QAccessible::Name);
  EXPECT_TRUE(rate_now.contains(QStringLiteral("%"))) << rate_now.toStdString();
}

}  // namespace
}  // namespace gjj::ui_test
