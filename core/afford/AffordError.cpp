#include "gjj/afford/AffordError.h"

namespace gjj::afford {

std::string ToString(const DocPath& path) {
  std::string text;
  for (const auto& step : path.steps) {
    if (const auto* key = std::get_if<std::string>(&step))
      text += (text.empty() ? "" : ".") + *key;
    else
      text += "[" + std::to_string(std::get<std::size_t>(step)) + "]";
  }
  return text;
}

DocPath Child(DocPath path, std::string_view key) {
  path.steps.emplace_back(std::string(key));
  return path;
}

DocPath At(DocPath path, std::size_t index) {
  path.steps.emplace_back(index);
  return path;
}

DocPath HouseholdInput(const DocPath& path) {
  const auto key = [&](std::size_t i) {
    const auto* k = i < path.steps.size() ? std::get_if<std::string>(&path.steps[i]) : nullptr;
    return k != nullptr ? std::string_view(*k) : std::string_view();
  };
  std::size_t keep = 1;
  if (key(0) == "borrowers" && path.steps.size() >= 3)
    keep = 3;  // borrowers[i].income
  else if (key(0) == "loan" && key(1) == "commercial")
    keep = 3;  // loan.commercial.lpr
  else if (key(0) == "loan")
    keep = 2;  // loan.start
  DocPath input;
  for (std::size_t i = 0; i < path.steps.size() && i < keep; ++i)
    input.steps.push_back(path.steps[i]);
  return input;
}

}  // namespace gjj::afford
