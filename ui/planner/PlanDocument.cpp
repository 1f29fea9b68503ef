#include "PlanDocument.h"

#include <QSignalBlocker>
#include <QUndoCommand>

namespace gjj {

// The plan before and after; plans are small, so whole copies are the simplest exact undo.
class PlanEditCommand : public QUndoCommand {
 public:
  PlanEditCommand(PlanDocument& document, const QString& text, QString field, int run,
                  plan::Plan before, plan::Plan after)
      : QUndoCommand(text),
        document_(document),
        field_(std::move(field)),
        run_(run),
        before_(std::move(before)),
        after_(std::move(after)) {}

  int id() const override { return 1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const PlanEditCommand*>(other);
    if (field_.isEmpty() || next->field_ != field_ || next->run_ != run_) return false;
    after_ = next->after_;
    // A run that ends where it began (a text refused back to the value it started from) leaves
    // no step behind that undo would walk through to no effect.
    setObsolete(after_ == before_);
    return true;
  }
  void redo() override { document_.Set(after_); }
  void undo() override { document_.Set(before_); }

 private:
  PlanDocument& document_;
  QString field_;
  int run_;
  plan::Plan before_;
  plan::Plan after_;
};

PlanDocument::PlanDocument(plan::Plan plan, bool blank, QObject* parent)
    : QObject(parent), plan_(std::move(plan)), blank_(blank) {
  connect(&undo_, &QUndoStack::cleanChanged, this, [this] { emit dirtyChanged(IsDirty()); });
}

PlanDocument::~PlanDocument() {
  // The stack clears itself as it goes and reports that as a change: nobody is to hear it.
  disconnect(&undo_, nullptr, this, nullptr);
}

void PlanDocument::Edit(const QString& text, const QString& field,
                        const std::function<void(plan::Plan&)>& change) {
  plan::Plan after = plan_;
  change(after);
  if (after == plan_) return;
  undo_.push(new PlanEditCommand(*this, text, field, merge_run_, plan_, std::move(after)));
}

void PlanDocument::Set(const plan::Plan& plan) {
  plan_ = plan;
  emit planChanged();
}

void PlanDocument::MarkSaved(const QString& path, const QByteArray& stamp) {
  const bool moved = path != path_;
  const bool was_dirty = IsDirty();
  path_ = path;
  stamp_ = stamp;
  {
    // Said once below, for the path and the stack together.
    const QSignalBlocker quiet(this);
    undo_.setClean();
  }
  BreakMerge();
  if (moved) emit pathChanged();
  if (was_dirty) emit dirtyChanged(false);
}

}  // namespace gjj
