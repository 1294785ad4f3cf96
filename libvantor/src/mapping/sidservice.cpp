/*
 * Translates between blocks and their identifiers, compact within one model or full with the
 * model's name in front; a null block gives an empty string.
 */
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
  // Without a colon there is no model name to look up.
  if (colon == std::string_view::npos) return nullptr;
  const std::string_view modelName = fullSID.substr(0, colon);
  if (!vn::isValidUtf8(modelName)) return nullptr;
  const VNRootBD* model = findLoadedRootBD(vn::utf8ToUtf16(modelName));
  // For "plant:12" the model "plant" is searched for "12".
  return model ? model->findBlockBySID(fullSID.substr(colon + 1)) : nullptr;
}

}  // namespace SIDServiceVN
