/*
 * Turns a root port's message customisation into a MessagePlan, for a POSIX queue or a DDS topic
 * with a QoS profile. Both planners read their members through the mapping reader, fill in the
 * names that "auto" or an empty text stands for, and only then check the result, so derived names
 * obey the same rules as given ones. A refused value goes to the problem sink under the property
 * path it came from, and the planner answers nullopt. The table of QoS profiles serves the lookup
 * as well as the list of names in the error message.
 */
#include "codegen/messages.hpp"

#include <climits>

#include "mapping/mappingreader.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

namespace vn::codegen::detail {

namespace {

using vn::detail::PathOf;

constexpr const char* kCustomization = "MessageCustomization";

// The kernel's bound on a priority (MQ_PRIO_MAX of <limits.h>); a queue's own limits (msg_max)
// are the machine's, met at run time.
constexpr unsigned long kPriorityBound = MQ_PRIO_MAX;
constexpr std::size_t kLongestQueueName = 255;  // NAME_MAX with the leading "/"

Diagnostic fault(const char* key, std::vector<std::string> args) {
  return Diagnostic::create("vantor:codegen", key, std::move(args));
}

// The block's path, for the message text; the problem itself is placed at a property path built
// from port.mappingPath.
std::string portPath(const PortPlan& port) { return vn::utf16ToUtf8(port.block->getFullPath()); }

// Plain ASCII ranges rather than isalpha, whose answer depends on the locale.
bool isTopicStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '/';
}

std::string profileNames() {
  std::string names;
  for (const QosProfile& profile : qosProfiles())
    names += (names.empty() ? "\"" : ", \"") + std::string(profile.name) + "\"";
  return names;
}

// Checks the topic and profile and takes them into the plan.
// The members name where the topic and the profile come from.
std::optional<MessagePlan> ddsPlan(std::string topic, std::string profile,
                                   std::string_view topicMember, std::string_view profileMember,
                                   const MessageSettings& settings, const ProblemSink& report) {
  // Both values are checked before returning, so a port with a bad topic and an unknown profile
  // gets both problems at once. With an XML tag the two members are the same, and both problems
  // point at ReaderWriterPath.
  bool fine = true;
  if (!isTopicName(topic)) {
    report(customizationPath(settings.port, topicMember),
           fault("BadTopic", {topic, portPath(settings.port)}));
    fine = false;
  }
  if (!findQosProfile(profile)) {
    report(customizationPath(settings.port, profileMember),
           fault("UnknownQosProfile", {profile, portPath(settings.port), profileNames()}));
    fine = false;
  }
  if (!fine) return std::nullopt;
  MessagePlan plan;
  plan.kind = MessageKind::Dds;
  plan.topic = std::move(topic);
  plan.profile = std::move(profile);
  return plan;
}

}  // namespace

std::string customizationPath(const PortPlan& port, std::string_view member) {
  return PathOf(port.mappingPath, kCustomization, member).str();
}

const std::vector<QosProfile>& qosProfiles() {
  // Each setting is the text of a C call on a variable named `qos`, so the code that receives it
  // must have one. "(default)" has to stay in the table: planDdsMessage puts it in for an empty
  // profile. Being static, the table also keeps the pointers from findQosProfile valid.
  static const std::vector<QosProfile> profiles = {
      {"(default)", "the DDS defaults", {}},
      {"Reliable",
       "reliable, the last sample kept",
       {"dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_MSECS(100))",
        "dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1)"}},
      {"BestEffort",
       "best effort, the last sample kept",
       {"dds_qset_reliability(qos, DDS_RELIABILITY_BEST_EFFORT, 0)",
        "dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1)"}},
      {"TransientLocal",
       "reliable, the last sample kept for readers that join later",
       {"dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_MSECS(100))",
        "dds_qset_durability(qos, DDS_DURABILITY_TRANSIENT_LOCAL)",
        "dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1)"}},
      {"KeepAll",
       "reliable, every sample kept until it is taken",
       {"dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_MSECS(100))",
        "dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0)"}},
  };
  return profiles;
}

// Compares exactly, case included: "reliable" finds nothing, and the caller gets nullptr.
const QosProfile* findQosProfile(std::string_view name) {
  for (const QosProfile& profile : qosProfiles())
    if (name == profile.name) return &profile;
  return nullptr;
}

// Class "Cruise" and port "Speed" give "/Cruise_Speed". Nothing is checked here; planPosixMessage
// does that.
std::string automaticQueueName(const std::string& className, const std::string& port) {
  return "/" + className + "_" + port;
}

// The size test comes first, since front() needs a character, and it refuses a lone "/". The
// search for a second slash starts at 1 to pass over the leading one, so "/a/b" is refused. A NUL
// is refused because a C string would end there and name another queue.
bool isQueueName(std::string_view name) {
  return name.size() >= 2 && name.size() <= kLongestQueueName && name.front() == '/' &&
         name.find('/', 1) == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool isTopicName(std::string_view name) {
  // Empty is tested first, as front() on an empty view is undefined. Only the first character may
  // not be a digit: "/Speed1" passes, "1Speed" doesn't.
  if (name.empty() || !isTopicStart(name.front())) return false;
  for (const char c : name)
    if (!isTopicStart(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

std::optional<MessagePlan> planPosixMessage(const mi::Handle& posix,
                                            const MessageSettings& settings,
                                            const ProblemSink& report) {
  const std::string& port = settings.port.mappingPath;
  const auto queue = settings.reader.text(posix, "QueueName", {port, kCustomization, "QueueName"});
  const auto count =
      settings.reader.number(posix, "MaxMsgNum", {port, kCustomization, "MaxMsgNum"});
  const auto priority =
      settings.reader.number(posix, "Priority", {port, kCustomization, "Priority"});
  // Tested only after all three members were read, so that a failure in one doesn't keep the
  // others from being read.
  if (!queue || !count || !priority) return std::nullopt;
  MessagePlan plan;
  plan.kind = MessageKind::Posix;
  plan.queueName =
      *queue == "auto" ? automaticQueueName(settings.className, settings.port.name) : *queue;
  plan.maxMessages = static_cast<std::uint32_t>(*count);
  plan.priority = static_cast<std::uint32_t>(*priority);
  bool fine = true;
  // Applies to automatic names too: a class name of 200 characters and a port name of 60 give 262
  // with "/" and "_", which is over the 255 allowed.
  if (!isQueueName(plan.queueName)) {
    report(customizationPath(settings.port, "QueueName"),
           fault("BadQueueName", {plan.queueName, portPath(settings.port)}));
    fine = false;
  }
  // The bound itself is already too high. On Linux, where it is 32768, priority 32767 passes and
  // 32768 is reported.
  if (plan.priority >= kPriorityBound) {
    report(customizationPath(settings.port, "Priority"),
           fault("BadQueuePriority", {std::to_string(plan.priority), portPath(settings.port),
                                      std::to_string(kPriorityBound)}));
    fine = false;
  }
  return fine ? std::optional(plan) : std::nullopt;
}

std::optional<MessagePlan> planDdsMessage(const mi::Handle& dds, const MessageSettings& settings,
                                          const ProblemSink& report) {
  const std::string& port = settings.port.mappingPath;
  const auto mode =
      settings.reader.text(dds, "ConfigurationMode", {port, kCustomization, "ConfigurationMode"});
  if (!mode) return std::nullopt;
  // Any other mode, whatever its text, is planned from the Topic and ReaderWriterQOS members
  // further down.
  if (*mode == "Use XML Tag") {
    const auto tag =
        settings.reader.text(dds, "ReaderWriterPath", {port, kCustomization, "ReaderWriterPath"});
    if (!tag) return std::nullopt;
    // ".../Speed_Reader[VehicleSpeed@(default)]": the topic and the profile in the brackets.
    const std::size_t open = tag->rfind('[');
    // Searched from the end, so brackets or "@" earlier in the path do no harm. An "@" that stands
    // only before the bracket, as in "a@b[c]", is refused by the order test.
    const std::size_t at = tag->rfind('@');
    if (open == std::string::npos || at == std::string::npos || at < open || !tag->ends_with(']')) {
      report(customizationPath(settings.port, "ReaderWriterPath"),
             fault("BadXmlTag", {*tag, portPath(settings.port)}));
      return std::nullopt;
    }
    // For "R[Speed@KeepAll]" `open` is 1, `at` is 7 and the size 16: five characters from 2 give
    // "Speed", seven from 8 give "KeepAll". Empty parts, as in "R[@]", get no default here and are
    // reported by ddsPlan.
    return ddsPlan(tag->substr(open + 1, at - open - 1), tag->substr(at + 1, tag->size() - at - 2),
                   "ReaderWriterPath", "ReaderWriterPath", settings, report);
  }
  const auto topic = settings.reader.text(dds, "Topic", {port, kCustomization, "Topic"});
  const auto profile =
      settings.reader.text(dds, "ReaderWriterQOS", {port, kCustomization, "ReaderWriterQOS"});
  // A member that couldn't be read ends the planning; an empty one was read and gets its default
  // below. The port's name is then checked like any topic, so a port called "My Speed" is reported
  // as BadTopic because of the space.
  if (!topic || !profile) return std::nullopt;
  // As the host's reader and writer paths take them: an empty topic is the port's, an empty
  // profile the default one.
  return ddsPlan(topic->empty() ? settings.port.name : *topic,
                 profile->empty() ? "(default)" : *profile, "Topic", "ReaderWriterQOS", settings,
                 report);
}

}  // namespace vn::codegen::detail
