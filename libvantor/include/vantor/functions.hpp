#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "vantor/export.hpp"

class VNBlock;

// The host's view of the functions that blocks define and call.

namespace GraphicalClasses {
// The name of the function a block defines (a function block) or calls (a function caller),
// as a narrow text; "" for other blocks.
VANTOR_API std::string getFunctionName(const VNBlock* block);
}  // namespace GraphicalClasses

namespace SubsystemBlock {
// A SubSystem that is a function block.
VANTOR_API bool GetIsVantorFunctionBlock(const VNBlock* block);
}  // namespace SubsystemBlock

// An Inport of the root graph that emits function calls.
VANTOR_API bool IsGrRootInportFcnCall(const VNBlock* block);

namespace GXL_CORE {

// The scripting side's interface of an implementation: who refers to it.
class VANTOR_API ImplementationCOSI {
 public:
  void attach(const void* referrer) { referrers_.insert(referrer); }
  // When the last referrer goes, the implementation's owner may delete it (see
  // CImplementationRegistry): nothing of it may be used after this call.
  void release(const void* referrer);
  bool isReferredToBy(const void* referrer) const { return referrers_.contains(referrer); }
  std::size_t referrers() const { return referrers_.size(); }
  // Called once, when a release leaves no referrer.
  void onLastRelease(std::function<void()> action) { onLastRelease_ = std::move(action); }

 private:
  std::set<const void*> referrers_;
  std::function<void()> onLastRelease_;
};

// The host's description of a generated function.
class VANTOR_API Implementation {
 public:
  Implementation() = default;
  // A copy is another implementation, with no referrers and a lifetime of its own.
  Implementation(const Implementation&) {}
  Implementation& operator=(const Implementation&) { return *this; }
  virtual ~Implementation() = default;
  ImplementationCOSI& getCOSI() { return cosi_; }
  // Expires when the implementation is deleted, so that referrers never reach a dead one.
  std::weak_ptr<const void> lifetime() const { return alive_; }

 private:
  ImplementationCOSI cosi_;
  std::shared_ptr<const void> alive_ = std::make_shared<char>();
};

// A generated C function: its name and prototype text.
class VANTOR_API CImplementation : public Implementation {
 public:
  CImplementation(std::string functionName, std::string prototype)
      : functionName_(std::move(functionName)), prototype_(std::move(prototype)) {}
  const std::string& getFunctionName() const { return functionName_; }
  const std::string& getPrototype() const { return prototype_; }

 private:
  std::string functionName_;
  std::string prototype_;
};

// The C implementations of one model. It owns each one it makes until the last referrer that
// attached to it releases it (a function mapping given another one), and the rest as long as
// the model lives.
class VANTOR_API CImplementationRegistry {
 public:
  CImplementationRegistry() = default;
  CImplementationRegistry(const CImplementationRegistry&) = delete;
  CImplementationRegistry& operator=(const CImplementationRegistry&) = delete;

  CImplementation& make(std::string functionName, std::string prototype);
  bool owns(const Implementation* implementation) const;
  std::size_t size() const { return owned_.size(); }

 private:
  std::unordered_map<const Implementation*, std::unique_ptr<CImplementation>> owned_;
};

}  // namespace GXL_CORE
