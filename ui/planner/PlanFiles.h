// Plan files on disk for the window: read whole and checked before anything is shown, written
// through a temporary file (AtomicFile) so that a failed or interrupted save leaves the old file as
// it was.
#pragma once

#include <QByteArray>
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

// What a plan file held when it was read or written, to tell later whether anyone changed it
// since: a digest of its bytes.
using PlanFileStamp = QByteArray;

// The plan in `path`, or why not: unreadable, not a plan, a bad field, or written by a newer
// version of the program (refused with that reason). `stamp`, when given, gets the bytes read.
std::variant<plan::Plan, PlanFileProblem> LoadPlanFile(const QString& path,
                                                       const plan::RateTable& rates,
                                                       PlanFileStamp* stamp = nullptr);

// Writes `plan` to `path` atomically. Empty when saved, else why not (the old file is intact).
// `stamp`, when given, gets the bytes written.
QString SavePlanFile(const QString& path, const plan::Plan& plan, PlanFileStamp* stamp = nullptr);

// What `path` holds now: the stamp of its bytes, empty when there is no such file (nothing to
// lose by writing it), and a stamp no file has when it cannot be read as a regular file.
PlanFileStamp CurrentPlanFileStamp(const QString& path);

}  // namespace gjj
