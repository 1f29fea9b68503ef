#include "ScheduleRows.h"

#include <algorithm>
#include <stdexcept>

namespace gjj {

ScheduleRows::ScheduleRows(const ScheduleCursor& start) : pass_(start), reader_(start) {
  const std::int64_t term = start.Term();
  checkpoints_.reserve(static_cast<std::size_t>((term + kCheckpointEvery - 1) / kCheckpointEvery));
}

bool ScheduleRows::Advance(std::int64_t periods) {
  if (Complete()) return true;
  block_start_ = -1;  // a cached partial block may grow
  // The pass runs on a local copy so the compiler can keep its state in registers; stepping the
  // member through a reference sends every period through memory (3x slower). The copy goes back
  // on every exit, an arithmetic error included, so the rows produced before it stay counted.
  ScheduleCursor cursor = *pass_;
  try {
    while (periods > 0 && !cursor.Done()) {
      const std::int64_t done = cursor.State().done;
      const std::int64_t in_block = done % kCheckpointEvery;
      if (in_block == 0) checkpoints_.push_back(cursor.State());
      const std::int64_t steps =
          std::min({periods, kCheckpointEvery - in_block, std::int64_t{cursor.Term()} - done});
      for (std::int64_t i = 0; i < steps; ++i) cursor.Next();
      periods -= steps;
    }
  } catch (...) {
    *pass_ = cursor;
    throw;
  }
  *pass_ = cursor;
  return cursor.Done();
}

std::int32_t ScheduleRows::Count() const {
  return pass_ ? static_cast<std::int32_t>(pass_->State().done) : 0;
}

ScheduleSummary ScheduleRows::Summary() const {
  if (!pass_) return {};
  return pass_->Summary();
}

ScheduleRow ScheduleRows::Row(std::int32_t index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("schedule row out of range");
  const std::int64_t start = index - index % kCheckpointEvery;
  if (start != block_start_) {
    const std::int64_t length = std::min<std::int64_t>(kCheckpointEvery, Count() - start);
    block_.clear();
    block_start_ = -1;
    reader_->Restore(checkpoints_[static_cast<std::size_t>(start / kCheckpointEvery)]);
    for (std::int64_t i = 0; i < length; ++i) block_.push_back(reader_->Next());
    block_start_ = start;
  }
  return block_[static_cast<std::size_t>(index - start)];
}

}  // namespace gjj
