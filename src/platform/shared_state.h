// SharedState: the objects a run shares among its commands, at most one of each type. A domain
// keeps here what lives as long as the run (the AI streams' cancel registry) without this level
// naming the domain's types. The set-up installs them before the first command is dispatched;
// afterwards they are only read, so any thread may look one up.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace qv::platform {

struct SharedState {
  std::unordered_map<std::type_index, std::shared_ptr<void>> objects;
};

// The installed object of type T, or null when none is.
template <typename T>
T* find_shared(const SharedState& state) {
  const auto found = state.objects.find(std::type_index(typeid(T)));
  return found == state.objects.end() ? nullptr : static_cast<T*>(found->second.get());
}

// Installs a new T unless one is there already (a second call keeps the first).
template <typename T>
T& install_shared(SharedState& state) {
  auto& slot = state.objects[std::type_index(typeid(T))];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

}  // namespace qv::platform
