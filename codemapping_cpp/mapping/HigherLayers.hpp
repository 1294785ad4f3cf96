#pragma once

#include "host/Export.hpp"

namespace codemapping_cpp {

class LegacyHooks;
class SyncHooks;
class ValidationHooks;

// The layers above mapping/ as mapping code reaches them.
//
// Some members that mapping classes declare do the work of a higher layer: the entry-point
// factory's legacy name reads, the model mappings that a moved block mapping looks for, ...
// mapping/ may not depend on those layers, so such a member stays a one-line forwarder that
// calls through the interface its layer installs here when the library initialises
// (frame/Registration.cpp). A layer that comes later does the same: it declares its interface
// in mapping/ (say SyncHooks), gets an install function and an accessor here, implements the
// interface in its own folder and is installed in frame/Registration.cpp. A new member of a
// layer that has its interface already is one more pure virtual function there.
class CODEMAPPING_API HigherLayers {
 public:
  // Installs a layer's interface, which must outlive every use; null takes it out again.
  static void installLegacy(LegacyHooks* hooks);
  static void installValidation(ValidationHooks* hooks);
  static void installSync(SyncHooks* hooks);

  // The installed interface; an internal error when the layer is not installed, as before the
  // library is initialised.
  static LegacyHooks& legacy();
  static ValidationHooks& validation();
  // The synchronisation layer, or null. Its forwarders are the host's notices of block edits,
  // which a mapping without that layer lets pass: they do nothing then.
  static SyncHooks* sync();
};

}  // namespace codemapping_cpp
