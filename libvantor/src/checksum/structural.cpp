/*
 * Walks the active mappings of a compiled model's root and gives each one the checksum record in
 * turn; text lists a mapping hands back are then added to the same record.
 */
#include "vantor/structuralchecksum.hpp"

#include <span>
#include <string_view>

#include "vantor/checksum.hpp"
#include "vantor/compiledmodel.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"

namespace vn {

namespace {
// "C++ code mapping setting": the description of a mapping's offered texts.
constexpr int kOfferedTextDescription = 215;
}  // namespace

void computeStructuralChecksum(const VNCompBD& compiled, vnChecksumInfoRec& record) {
  for (const ModelMapping* mapping :
       compiled.getRootBD().getMappingManager().activeModelMappings()) {
    const auto offered = mapping->AddToMdlStructuralChecksum(compiled, record);
    // A mapping may hand back nothing, which ends its turn here without adding texts.
    if (!offered) continue;
    offered->forEach([&](std::span<const std::string_view> texts) {
      record.addTextsToChecksum(texts, &compiled, kOfferedTextDescription);
    });
  }
}

}  // namespace vn
