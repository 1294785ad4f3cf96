/*
 * Builds the script-visible value tables of the two enumerations, numbering the texts by their
 * place in each list.
 */
#include "mapping/MappingEnums.hpp"

namespace {

template <class E>
EnumMsgIds table(std::initializer_list<const char*> texts) {
  using Type = vn::mi::ScriptEnumType<E>;
  std::vector<EnumMsgIdPairs> pairs;
  // Values count up from 0, so the texts must stay in enumerator order: "POSIX Message" comes
  // second and gets 1, matching MessageCustomizationKind_POSIX.
  std::int32_t value = 0;
  for (const char* text : texts)
    pairs.push_back({text, value++, 0, Type::name, std::string(Type::shortName)});
  return EnumMsgIds(std::move(pairs));
}

}  // namespace

const EnumMsgIds MessageCustomizationKind_EnumStr =
    table<codemapping_cpp::MessageCustomizationKind>({"NONE", "POSIX Message", "DDS Message"});
const EnumMsgIds DDSConfigurationMode_EnumStr =
    table<codemapping_cpp::DDSConfigurationMode>({"Use Topic and QoS", "Use XML Tag"});
