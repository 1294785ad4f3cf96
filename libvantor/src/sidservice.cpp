#include "vantor/sidservice.hpp"

#include "vantor/model.hpp"
#include "vantor/text.hpp"

namespace SIDServiceVN {

std::string getCompactSID(const VNBlock* block) { return block ? block->getSID() : std::string(); }

std::string getFullSID(const VNBlock* block) { return block ? block->getFullSID() : std::string(); }

VNBlock* getBlockFromCompactSID(const VNRootBD& model, std::string_view sid) {
  return model.findBlockBySID(sid);
}

VNBlock* getBlockFromFullSID(std::string_view fullSID) {
  // Compact identifiers are digits, so the last colon ends the model's name.
  const std::size_t colon = fullSID.rfind(':');
  if (colon == std::string_view::npos) return nullptr;
  const std::string_view modelName = fullSID.substr(0, colon);
  for (const VNRootBD* model : loadedRootBDs())
    if (vn::utf16ToUtf8(model->getName()) == modelName)
      return model->findBlockBySID(fullSID.substr(colon + 1));
  return nullptr;
}

}  // namespace SIDServiceVN
