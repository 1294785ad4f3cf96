/*
 * Keeps named integer switches in one process-wide registry, where they can be found by name,
 * listed and set. A switch enters the registry in its constructor and leaves it in its destructor,
 * so the registry holds plain pointers and owns nothing. Level changes, including those of the two
 * scope guards, go through the member setLevel, which refuses negative levels and reports real
 * changes to the switch's callback. The guards put levels back when they are destroyed: one for a
 * single switch, the other for all switches known when it was made. The registry and the levels
 * have no lock here.
 */
#include "vantor/feature.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "vantor/diagnostic.hpp"

namespace {

// Declared switches by name and in declaration order. A function-local static, so that
// switches declared by other libraries' static objects find it built.
struct Registry {
  // The transparent comparison std::less<> lets find() look up a string_view without building a
  // std::string first.
  std::map<std::string, VnFeature*, std::less<>> byName;
  std::vector<VnFeature*> inOrder;
};

// The instance is built inside the first VnFeature constructor that runs, so it is complete before
// that switch is. Static objects are destroyed in reverse order, so the registry also outlives the
// static switches, whose destructors still use it.
Registry& registry() {
  static Registry instance;
  return instance;
}

// Level 0 passes and -1 is refused; there is no upper limit.
void checkLevel(const std::string& name, int level) {
  if (level < 0) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:feature", "BadLevel", {name, std::to_string(level)}));
  }
}

}  // namespace

VnFeature::VnFeature(std::string name, std::string description, std::string group,
                     std::string sourcePath, int id, int defaultLevel, ChangeCallback onChange)
    : name_(std::move(name)),
      description_(std::move(description)),
      group_(std::move(group)),
      sourcePath_(std::move(sourcePath)),
      id_(id),
      defaultLevel_(defaultLevel),
      level_(defaultLevel),
      onChange_(std::move(onChange)) {
  // The check comes before the registration: if it throws, the destructor does not run, and a
  // pointer already registered would be left dangling. It reads name_ because the parameter has
  // been moved from. The callback is not run for the default level.
  checkLevel(name_, defaultLevel);
  auto& known = registry();
  // emplace does not overwrite: for a name already present it leaves the first switch in place and
  // returns false.
  if (!known.byName.emplace(name_, this).second) {
    gxlcg_assertion_failed("libvantor/feature", __LINE__,
                           "Feature switch declared twice: " + name_);
  }
  known.inOrder.push_back(this);
}

// Removes the switch from both containers, so that neither find() nor all() hands out a pointer to
// a destroyed switch.
VnFeature::~VnFeature() {
  auto& known = registry();
  known.byName.erase(name_);
  std::erase(known.inOrder, this);
}

// Checks first, so a refused level leaves the old one in place and runs no callback.
void VnFeature::setLevel(int level) {
  checkLevel(name_, level);
  // The new level is stored before the callback runs, so a callback that reads the switch sees the
  // new value, and one that throws does not undo it. Going from 0 to 2 calls onChange_(0, 2);
  // setting 2 again calls nothing.
  const int previous = std::exchange(level_, level);
  if (previous != level && onChange_) onChange_(previous, level);
}

// Gives null for an unknown name. The pointer is not owned by the caller and holds only as long as
// the switch lives.
VnFeature* VnFeature::find(std::string_view name) {
  const auto& byName = registry().byName;
  const auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

// Unlike find(), treats an unknown name as an error and raises UnknownFeature; a known one gets
// the same check and callback as through the member setLevel.
void VnFeature::setLevel(std::string_view name, int level) {
  VnFeature* feature = find(name);
  if (!feature) {
    vnsvThrowIExceptionFromDiagnostic(
        vn::Diagnostic::create("vantor:feature", "UnknownFeature", {std::string(name)}));
  }
  feature->setLevel(level);
}

// Returns a copy of the list, so a caller can go through it while switches are declared or
// destroyed, though a pointer in it may then outlive its switch. Between source files, the order
// follows the order in which their static objects are initialised.
std::vector<VnFeature*> VnFeature::all() { return registry().inOrder; }

// The old level is read before the body sets the new one. If the new level is refused, the
// constructor throws, the destructor does not run, and the switch still has its old level.
ScopedFeatureLevel::ScopedFeatureLevel(VnFeature& feature, int level)
    : feature_(feature), previous_(feature.level()) {
  feature_.setLevel(level);
}

// Restoring goes through setLevel, so the callback runs again if the level differs. Guards on the
// same switch have to end in reverse order: with 0 raised to 1 and then to 2, the inner one puts
// back 1 and the outer one 0.
ScopedFeatureLevel::~ScopedFeatureLevel() { feature_.setLevel(previous_); }

// Records names with levels rather than pointers, because a switch may be destroyed before the
// levels are put back.
KeptFeatureLevels::KeptFeatureLevels() {
  for (const VnFeature* feature : VnFeature::all())
    levels_.emplace_back(feature->name(), feature->level());
}

// Looks each name up again and skips the switches that are gone. A switch declared after the
// constructor ran is not in levels_ and keeps its level. Callbacks run only for switches whose
// level has changed meanwhile.
KeptFeatureLevels::~KeptFeatureLevels() {
  for (const auto& [name, level] : levels_)
    if (VnFeature* feature = VnFeature::find(name)) feature->setLevel(level);
}

namespace {

// Constructing these static objects is what registers the switches. Both start at level 0 and have
// no callback among their arguments. Within this source file they are initialised from top to
// bottom, so this one comes before BlockParameterConfiguration in all().
VnFeature timingServicesInCodeGen("TimingServicesInCodeGen",
                                  "Generate function deployments from the model's timing services",
                                  "Vantor Host[TimingServicesInCodeGen]", "libvantor/feature", 1001,
                                  0);
VnFeature blockParameterConfiguration("BlockParameterConfiguration",
                                      "Configure block parameters in the code mappings",
                                      "Vantor Host[BlockParameterConfiguration]",
                                      "libvantor/feature", 1002, 0);

}  // namespace

// The address of a static object is a constant, so these pointers are set before any constructor
// runs. The switch behind one is usable only once its own constructor has run, which matters to
// static objects in other source files.
VnFeature* const VNFEAT_TimingServicesInCodeGen = &timingServicesInCodeGen;
VnFeature* const VNFEAT_BlockParameterConfiguration = &blockParameterConfiguration;
