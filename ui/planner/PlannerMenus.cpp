// The planner window's menus and their shortcuts.
#include "PlannerWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUndoGroup>

#include "ErrorReport.h"
#include "EventList.h"
#include "PlanEditor.h"
#include "PlanResultsView.h"

namespace gjj {
namespace {

// The menus' actions with their submenus' ones.
void CollectActions(const QList<QAction*>& actions, QList<QAction*>& out) {
  // Depth first: each action, then its submenu's actions, so shortcuts inside nested menus are
  // found too.
  for (QAction* action : actions) {
    out.push_back(action);
    if (action->menu() != nullptr) CollectActions(action->menu()->actions(), out);
  }
}

}  // namespace

void PlannerWindow::BuildMenus() {
  // Every menu action runs its handler through GuardedSlot; an empty key sequence sets no
  // shortcut.
  const auto add = [this](QMenu* menu, const QString& text, QKeySequence keys, auto handler) {
    QAction* action = menu->addAction(text);
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, GuardedSlot(handler));
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  add(file, QStringLiteral("新建方案"), {}, [this] { NewScenario(); });
  add(file, QStringLiteral("打开…"), QKeySequence::Open, [this] { Open(); });
  // The submenu starts empty; FillRecentMenu fills it each time it opens.
  recent_menu_ = file->addMenu(QStringLiteral("最近打开"));
  connect(recent_menu_, &QMenu::aboutToShow, this, GuardedSlot([this] { FillRecentMenu(); }));
  add(file, QStringLiteral("保存"), QKeySequence::Save, [this] { Save(); });
  add(file, QStringLiteral("另存为…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
      [this] { SaveAs(); });
  file->addSeparator();
  add(file, QStringLiteral("导出 CSV…"), {}, [this] { ExportCsv(); });
  add(file, QStringLiteral("打印…"), QKeySequence::Print, [this] { Print(); });
  file->addSeparator();
  add(file, QStringLiteral("关闭方案"), QKeySequence(Qt::CTRL | Qt::Key_W),
      [this] { CloseScenario(); });
  add(file, QStringLiteral("关闭窗口"), {}, [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
  // Undo and redo follow the group's active stack, which SetCurrentScenario switches, so they
  // always act on the shown scenario.
  undo_action_ = undo_->createUndoAction(this, QStringLiteral("撤销"));
  undo_action_->setShortcut(QKeySequence::Undo);
  redo_action_ = undo_->createRedoAction(this, QStringLiteral("重做"));
  // Each key once: a key bound twice is ambiguous and does nothing.
  redo_action_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  edit->addAction(undo_action_);
  edit->addAction(redo_action_);
  edit->addSeparator();
  // Ctrl+N adds a loan part to the current plan; new scenarios have no shortcut of their own.
  add(edit, QStringLiteral("添加贷款"), QKeySequence(Qt::CTRL | Qt::Key_N),
      [this] { editor_->AddPart(); });
  add(edit, QStringLiteral("添加提前还款…"), QKeySequence(Qt::CTRL | Qt::Key_E),
      [this] { editor_->Events()->AddPrepayment(); });
  add(edit, QStringLiteral("添加利率变化…"), {}, [this] { editor_->Events()->AddRateChange(); });
  edit->addSeparator();
  add(edit, QStringLiteral("复制表格"), {}, [this] { CopyTable(); });

  QMenu* scenarios = menuBar()->addMenu(QStringLiteral("方案(&P)"));
  add(scenarios, QStringLiteral("复制当前方案为新方案"), QKeySequence(Qt::CTRL | Qt::Key_T),
      [this] { DuplicateScenario(); });
  add(scenarios, QStringLiteral("新建空白方案"), {}, [this] { NewScenario(); });
  add(scenarios, QStringLiteral("对比各方案"), {},
      [this] { results_->ShowTab(PlanResultsView::kComparisonTab); });
  scenarios->addSeparator();
  // The object name lets the action be found by name.
  add(scenarios, QStringLiteral("能贷多少…"), {}, [this] {
    ShowAfford();
  })->setObjectName(QStringLiteral("AffordAction"));
}

bool PlannerWindow::IsMenuShortcut(const QKeyEvent& key) const {
  // The keypad modifier is dropped, so a keypad key matches the same shortcut as the main
  // keyboard's. The key with its other modifiers forms a one-key sequence compared with every
  // action's shortcuts.
  const QKeySequence pressed(
      QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
  QList<QAction*> actions;
  // The actions are collected afresh on each call, so menus changed since are seen.
  CollectActions(menuBar()->actions(), actions);
  for (const QAction* action : actions) {
    if (action->shortcuts().contains(pressed)) return true;
  }
  return false;
}

}  // namespace gjj
