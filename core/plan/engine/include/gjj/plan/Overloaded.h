// Lambdas joined into one visitor for std::visit. It has no catch-all on purpose: a new
// alternative of RateModel or EventAction then fails to compile wherever a visit forgets it,
// instead of falling into some other branch.
#pragma once

namespace gjj::plan {

template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace gjj::plan
