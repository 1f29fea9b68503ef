// All rows of one schedule without storing them: one pass computes the summary and keeps the
// cursor's state every kCheckpointEvery periods; a row is recomputed from the checkpoint before
// it with the same operations in the same order, so it is exactly the row the pass produced.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Schedule.h"

namespace gjj {

class ScheduleRows {
 public:
  // 2^31 periods keep 2^19 checkpoints of 40 bytes: 21 MB at most.
  static constexpr std::int32_t kCheckpointEvery = 4096;

  ScheduleRows() = default;  // no rows
  // Starts a pass; `start` is a fresh cursor (no row produced yet).
  explicit ScheduleRows(const ScheduleCursor& start);

  // Produces up to `periods` more rows; true once the schedule is complete. An arithmetic error
  // propagates and leaves Count() at the rows produced before it.
  bool Advance(std::int64_t periods);
  bool Complete() const { return !pass_ || pass_->Done(); }

  std::int32_t Term() const { return pass_ ? pass_->Term() : 0; }
  // The rows produced so far.
  std::int32_t Count() const;
  // The summary of the whole schedule; call once Complete(). May throw EOverflow.
  ScheduleSummary Summary() const;

  // Row `index` (0 = period 1), index < Count(). Keeps the block it computes, so neighbouring
  // rows are cheap.
  ScheduleRow Row(std::int32_t index) const;

 private:
  std::optional<ScheduleCursor> pass_;
  std::vector<ScheduleState> checkpoints_;  // state before periods 1, 1 + K, 1 + 2K, ...

  mutable std::optional<ScheduleCursor> reader_;
  mutable std::vector<ScheduleRow> block_;
  mutable std::int64_t block_start_ = -1;
};

}  // namespace gjj
