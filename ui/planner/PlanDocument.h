// One plan being edited: the Plan value, the file it belongs to and whether it has unsaved
// changes. Every edit goes through Edit() as an undoable command, so the undo stack is the one
// record of what changed and "unsaved" is simply "not at the stack's clean state".
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>

#include "gjj/plan/PlanTypes.h"

namespace gjj {

class PlanDocument : public QObject {
  Q_OBJECT
 public:
  // `blank`: the new plan every window starts from, which nobody needs to keep. Any other plan
  // (a copy, one made by a dialog) is unsaved until it is in a file.
  explicit PlanDocument(plan::Plan plan, bool blank = false, QObject* parent = nullptr);
  ~PlanDocument() override;

  const plan::Plan& Plan() const { return plan_; }
  QUndoStack* UndoStack() { return &undo_; }

  // The file the plan was opened from or saved to; empty for a new plan.
  const QString& Path() const { return path_; }
  // Changed since it was read or written, or never in a file (a blank plan excepted).
  bool IsDirty() const { return !undo_.isClean() || (path_.isEmpty() && !blank_); }
  // A blank plan nobody has touched: no file, no edits.
  bool IsPristine() const { return blank_ && path_.isEmpty() && undo_.count() == 0; }

  // Applies `change` to a copy of the plan and pushes it as one command named `text`; nothing
  // when the change leaves the plan as it was. Successive edits of the same `field` (a key such
  // as "parts[0].amount") merge into one command until BreakMerge(), so typing "600" is one
  // undo step.
  void Edit(const QString& text, const QString& field,
            const std::function<void(plan::Plan&)>& change);
  // Ends the current run of merged edits (the field lost focus).
  void BreakMerge() { ++merge_run_; }

  // After a save or an open: the plan as it is now belongs to `path`, nothing unsaved; `stamp`
  // tells what the file held then (see PlanFiles.h).
  void MarkSaved(const QString& path, const QByteArray& stamp = {});
  const QByteArray& FileStamp() const { return stamp_; }

 signals:
  void planChanged();
  void dirtyChanged(bool dirty);
  void pathChanged();

 private:
  friend class PlanEditCommand;
  void Set(const plan::Plan& plan);

  plan::Plan plan_;
  QString path_;
  QByteArray stamp_;
  bool blank_;
  QUndoStack undo_;
  int merge_run_ = 0;
};

}  // namespace gjj
