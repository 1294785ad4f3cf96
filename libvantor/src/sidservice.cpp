#include "vantor/sidservice.hpp"

#include "vantor/model.hpp"

namespace SIDServiceVN {

std::string getCompactSID(const VNBlock* block) { return block ? block->getSID() : std::string(); }

std::string getFullSID(const VNBlock* block) { return block ? block->getFullSID() : std::string(); }

VNBlock* getBlockFromCompactSID(const VNRootBD& model, std::string_view sid) {
  return model.findBlockBySID(sid);
}

}  // namespace SIDServiceVN
