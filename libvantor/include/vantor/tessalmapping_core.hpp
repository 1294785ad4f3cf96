#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantor/codespecifications.hpp"
#include "vantor/export.hpp"
#include "vantor/model.hpp"
#include "vantor/package.hpp"

namespace vn {
class MappingManager;
}

// The host's shared mapping core.
namespace tessalmapping_core {

using EnumTypeList = std::vector<std::shared_ptr<obex::EnumType>>;

// Registers an enumeration type with the class system and appends it to `list`.
VANTOR_API void RegisterObexEnumType(const std::string& name, const EnumMsgIds& table,
                                     EnumTypeList& list);
// Unregisters every type of `list` and empties it.
VANTOR_API void ClearObexEnumTypes(EnumTypeList& list);

// Makes the host's mapping classes known: "Vantor.ModelMapping", "Vantor.BlockMapping" and
// "pelmo.mixin.Heterogeneous", and "Vantor.FunctionDeployment". Idempotent; term removes them
// again.
VANTOR_API void initTessalMappingCoreOBEXClasses();
VANTOR_API void termTessalMappingCoreOBEXClasses();

VANTOR_API vn::MappingManager* getMappingManager(const VNRootBD* bd);

// The sample time a TID runs at in the model's current compiled form: a continuous TID's is
// the fundamental step. nullopt without a current compiled form or for a TID outside it.
VANTOR_API std::optional<VNSampleTime> getTsFromTID(const VNRootBD* bd, std::int32_t tid);

}  // namespace tessalmapping_core
