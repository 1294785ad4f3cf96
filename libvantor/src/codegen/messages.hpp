#pragma once

// What a root port's message customisation becomes in code: the queue a POSIX port opens, the
// topic and QoS profile a DDS port reads or writes, and the settings that cannot be.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/classplan.hpp"
#include "vantor/diagnostic.hpp"

namespace vn::detail {
class MappingReader;
}
namespace vn::mi {
class Handle;
}

namespace vn::codegen::detail {

// Reports a problem at a property path.
using ProblemSink = std::function<void(const std::string& path, const Diagnostic& problem)>;

// The property path of a member of a port's customisation object.
std::string customizationPath(const PortPlan& port, std::string_view member = {});

struct MessageSettings {
  const PortPlan& port;
  const std::string& className;
  vn::detail::MappingReader& reader;
};

// The QoS profile names a DDS port may give, each a QoS of the reader or writer.
struct QosProfile {
  const char* name;
  const char* meaning;  // for the comment beside the reader or writer
  // The statements that set the profile on `qos` (none: the DDS defaults).
  std::vector<const char*> settings;
};
const std::vector<QosProfile>& qosProfiles();
const QosProfile* findQosProfile(std::string_view name);

// The POSIX queue of a PosixMessage, or nullopt with the problems reported.
std::optional<MessagePlan> planPosixMessage(const mi::Handle& posix,
                                            const MessageSettings& settings,
                                            const ProblemSink& report);
// The topic and profile of a DDSMessage, or nullopt with the problems reported.
std::optional<MessagePlan> planDdsMessage(const mi::Handle& dds, const MessageSettings& settings,
                                          const ProblemSink& report);

// The queue name "auto" stands for: "/<Class>_<port>".
std::string automaticQueueName(const std::string& className, const std::string& port);
// Whether the kernel takes the name for a message queue: "/" followed by 1 to 254 characters,
// none of them "/".
bool isQueueName(std::string_view name);
// Whether DDS takes the text as a topic name: a letter, "_" or "/" followed by letters, digits,
// "_" and "/".
bool isTopicName(std::string_view name);

}  // namespace vn::codegen::detail
