// The pieces every file reader shares over a JSON tree: the first problem in document order, and an
// object's members with unknown, repeated and missing keys reported. They serve the plan and rate
// files and the afford wing's household and quota files alike, each with its own error type: a
// struct with `rule`, `path` and `text` members in that order, whose rule enum has kUnknownKey,
// kDuplicateKey and kMissingKey (the key as text), and whose path type has Child(path, key) and
// ToString(path) beside it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gjj/planfile/JsonTree.h"

namespace gjj::plan::json {

// The problem met first in the document among those found so far.
template <typename Error>
class Problems {
 public:
  using PathType = decltype(Error::path);
  using Rule = decltype(Error::rule);

  void Add(std::size_t at, Error error) {
    if (!first_ || at < first_->first) first_.emplace(at, std::move(error));
  }
  void Add(std::size_t at, PathType path, Rule rule) {
    Add(at, Error{.rule = rule, .path = std::move(path)});
  }
  bool Any() const { return first_.has_value(); }
  Error First() const { return first_->second; }

 private:
  std::optional<std::pair<std::size_t, Error>> first_;
};

// The members of one object: unknown and duplicate keys are reported as they are met; lookups
// take the first of duplicated keys and, given a map, remember where each value was, for the
// checks that tie fields together.
template <typename Error>
class Fields {
 public:
  using PathType = decltype(Error::path);
  using Rule = decltype(Error::rule);

  Fields(const Value& object, PathType path, const std::vector<std::string_view>& allowed,
         Problems<Error>& problems, std::map<std::string, std::size_t>* places = nullptr)
      : object_(object), path_(std::move(path)), problems_(problems), places_(places) {
    for (const Member& m : object.members) {
      if (std::find(allowed.begin(), allowed.end(), m.key) == allowed.end())
        problems_.Add(m.at, Error{.rule = Rule::kUnknownKey, .path = Path(m.key), .text = m.key});
      else if (m.duplicate)
        problems_.Add(m.at, Error{.rule = Rule::kDuplicateKey, .path = Path(m.key), .text = m.key});
    }
  }

  const Value* Find(std::string_view key) const {
    for (const Member& m : object_.members) {
      if (m.key == key) {
        if (places_ != nullptr) (*places_)[ToString(Path(key))] = m.value.at;
        return &m.value;
      }
    }
    return nullptr;
  }
  // The value, or nullptr with the missing key reported where the object closes.
  const Value* Required(std::string_view key) const {
    const Value* v = Find(key);
    if (v == nullptr)
      problems_.Add(object_.end,
                    Error{.rule = Rule::kMissingKey, .path = Path(key), .text = std::string(key)});
    return v;
  }
  // The path of the member `key` (the path type's own Child, found beside it).
  PathType Path(std::string_view key) const { return Child(path_, key); }
  Problems<Error>& problems() const { return problems_; }

 private:
  const Value& object_;
  PathType path_;
  Problems<Error>& problems_;
  std::map<std::string, std::size_t>* places_;
};

}  // namespace gjj::plan::json
