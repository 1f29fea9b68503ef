// Plan files on disk for the window: read whole and checked before anything is shown, written
// through a temporary file (AtomicFile) so that a failed or interrupted save leaves the old file as
// it was.
#pragma once

#include <QString>
#include <variant>

#include "gjj/plan/PlanTypes.h"
#include "gjj/plan/RateTable.h"

namespace gjj {

// Why a plan file opens nothing: the field and the reason, ready to show.
struct PlanFileProblem {
  QString field;    // "parts[1].amount"; empty for the file as a whole
  QString message;  // the reason, in Chinese
  // "“/x/a.gjjplan”中 parts[1].amount 有误：金额……" — the whole sentence for a message box.
  QString Text(const QString& path) const;
};

// The plan in `path`, or why not: unreadable, not a plan, a bad field, or written by a newer
// version of the program (refused with that reason).
std::variant<plan::Plan, PlanFileProblem> LoadPlanFile(const QString& path,
                                                       const plan::RateTable& rates);

// Writes `plan` to `path` atomically. Empty when saved, else why not (the old file is intact).
QString SavePlanFile(const QString& path, const plan::Plan& plan);

}  // namespace gjj
