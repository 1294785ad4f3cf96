/*
 * Holds one plain pointer for each higher layer, so mapping code can call a layer without
 * depending on it. Installing overwrites the pointer and takes no ownership. The legacy and
 * validation layers must be installed before they are used, while the synchronisation layer may be
 * null and its callers have to test for that.
 */
#include "mapping/HigherLayers.hpp"

#include <string>

#include <vantor/diagnostic.hpp>

#include "mapping/LegacyHooks.hpp"
#include "mapping/ValidationHooks.hpp"

namespace codemapping_cpp {

namespace {

LegacyHooks* legacyHooks = nullptr;
ValidationHooks* validationHooks = nullptr;
SyncHooks* syncHooks = nullptr;

// The line comes from the accessor, so the report points there and not at this shared helper.
template <class Hooks>
Hooks& installed(Hooks* hooks, const char* layer, int line) {
  if (!hooks) {
    gxlcg_assertion_failed("mapping/CppModelMapping", line,
                           std::string("The ") + layer +
                               " layer is not installed: QNInitialize_codemapping_cpp installs it");
  }
  return *hooks;
}

}  // namespace

void HigherLayers::installLegacy(LegacyHooks* hooks) { legacyHooks = hooks; }

void HigherLayers::installValidation(ValidationHooks* hooks) { validationHooks = hooks; }

void HigherLayers::installSync(SyncHooks* hooks) { syncHooks = hooks; }

LegacyHooks& HigherLayers::legacy() { return installed(legacyHooks, "legacy", __LINE__); }

ValidationHooks& HigherLayers::validation() {
  return installed(validationHooks, "validation", __LINE__);
}

SyncHooks* HigherLayers::sync() { return syncHooks; }

}  // namespace codemapping_cpp
