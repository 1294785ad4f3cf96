#pragma once

#include <memory>
#include <string>

#include "host/Export.hpp"

class VNRootBD;

namespace codemapping_cpp {

// The prototype of a model's step function, with the model it belongs to. Periodic mappings
// share it; a prototype handed to a second mapping joins the existing shared ownership.
class CODEMAPPING_API StepFunctionPrototype
    : public std::enable_shared_from_this<StepFunctionPrototype> {
 public:
  StepFunctionPrototype() = default;
  StepFunctionPrototype(const std::string& text, VNRootBD* rootBd);
  // Copies text and model; the copy is owned by no one yet.
  StepFunctionPrototype(const StepFunctionPrototype& other) = default;
  StepFunctionPrototype& operator=(const StepFunctionPrototype&) = delete;
  virtual ~StepFunctionPrototype();

  bool empty() const { return prototype_.empty(); }
  const std::string& getPrototype() const { return prototype_; }
  void setPrototype(const std::string& text);
  VNRootBD* getRootBd() const { return rootBd_; }
  // Sets the model only while none is set.
  void setRootBd(VNRootBD* rootBd);
  // The function name as the host's name script reads it.
  std::string getCodeFunctionName() const;

 private:
  std::string prototype_;
  VNRootBD* rootBd_ = nullptr;
};

}  // namespace codemapping_cpp
