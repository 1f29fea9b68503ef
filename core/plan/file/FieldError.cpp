#include "gjj/planfile/FieldError.h"

namespace gjj::plan {

std::string ToString(const FieldPath& path) {
  std::string text;
  switch (path.list) {
    case List::kNone:
      break;
    case List::kParts:
      text = "parts";
      break;
    case List::kEvents:
      text = "events";
      break;
    case List::kSources:
      text = "sources";
      break;
    case List::kAccounts:
      text = "accounts";
      break;
  }
  if (path.list != List::kNone && path.index >= 0) text += "[" + std::to_string(path.index) + "]";
  for (const std::string& key : path.keys) text += (text.empty() ? "" : ".") + key;
  for (const std::size_t item : path.items) text += "[" + std::to_string(item) + "]";
  return text;
}

FieldPath ItemPath(List list, std::size_t index) {
  return FieldPath{list, static_cast<int>(index), {}, {}};
}

FieldPath Child(FieldPath path, std::string_view key) {
  path.keys.emplace_back(key);
  return path;
}

FieldPath At(FieldPath path, std::size_t item) {
  path.items.push_back(item);
  return path;
}

}  // namespace gjj::plan
