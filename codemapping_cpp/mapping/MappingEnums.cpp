#include "mapping/MappingEnums.hpp"

namespace {

EnumMsgIds table(const char* shortName, std::initializer_list<const char*> texts) {
  const std::string typeName = std::string("Vantor.CppModelMapping.") + shortName;
  std::vector<EnumMsgIdPairs> pairs;
  std::int32_t value = 0;
  for (const char* text : texts) pairs.push_back({text, value++, 0, typeName, shortName});
  return EnumMsgIds(std::move(pairs));
}

}  // namespace

const EnumMsgIds MessageCustomizationKind_EnumStr =
    table("MessageCustomizationKind", {"NONE", "POSIX Message", "DDS Message"});
const EnumMsgIds DDSConfigurationMode_EnumStr =
    table("DDSConfigurationMode", {"Use Topic and QoS", "Use XML Tag"});
