/*
 * Delivers named events from objects to the listeners registered for them. An object's listener
 * table hangs off its control block and is created by the first addListener, while the global
 * listener and the undeclared-event handler are process-wide. notify first checks that the
 * source's class declares the event, then gathers the matching listeners and calls them through
 * deliver, with the global listener last. A set undeclared-event handler makes the check for fired
 * events strict.
 */
#include "vantor/events.hpp"

#include <algorithm>
#include <utility>

#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"

namespace obex {

// The host's public client: the identity under which host code fires events.
class COSClient {};

// The static gives the client one fixed address for the whole run, so pointers from different
// calls compare equal.
const COSClient* COSGetPublicClient() {
  static const COSClient client;
  return &client;
}

COSEventData::~COSEventData() = default;

// The copy is made as the base type, so a derived event class needs its own clone to keep its
// extra data, as MappingEventData has.
std::unique_ptr<COSEventData> COSEventData::clone() const {
  return std::make_unique<COSEventData>(*this);
}

}  // namespace obex

namespace vn {

MappingEventData::MappingEventData(std::string className, const mi::Handle* source,
                                   std::u16string sourceText, std::string eventName)
    : className_(std::move(className)),
      source_(source),
      sourceText_(std::move(sourceText)),
      eventName_(std::move(eventName)) {}

// Reports the source as the text given at construction and does not touch source_, so the result
// does not depend on the source object still existing.
qvArray MappingEventData::getUserData() const {
  qvArray data = qvArray::structure({"EventName", "Source"});
  data.setField("EventName", qvArray::text(std::string_view(eventName_)));
  data.setField("Source", qvArray::text(sourceText_));
  return data;
}

std::unique_ptr<obex::COSEventData> MappingEventData::clone() const {
  return std::make_unique<MappingEventData>(*this);
}

}  // namespace vn

namespace vn::mi {

struct ListenerEntry {
  ListenerId id;
  std::string eventName;
  Listener listener;
};

// Entries stay in registration order, which is also the order in which notify calls them.
struct ListenerTable {
  std::vector<ListenerEntry> entries;
};

namespace {

// Starts out empty, which isListenedTo and notify read as having no global listener.
Listener& globalListener() {
  static Listener listener;
  return listener;
}

UndeclaredEventHandler& undeclaredEventHandler() {
  static UndeclaredEventHandler handler;
  return handler;
}

// Two different errors can come out: getClass raises UnknownClass if the source's class is not
// registered, and UnknownEvent follows if the class is found but lacks the event.
void checkDeclared(Handle& source, const std::string& eventName) {
  HandleClass& handleClass = source.getClass();
  if (!handleClass.findEvent(eventName)) {
    vnsvThrowIExceptionFromDiagnostic(
        Diagnostic::create("vantor:mi", "UnknownEvent", {eventName, handleClass.name()}));
  }
}

// Under strict checks an undeclared event is the firing code's fault, not the caller's.
void checkFiredEventDeclared(Handle& source, const std::string& eventName) {
  const UndeclaredEventHandler& handler = undeclaredEventHandler();
  if (!handler) {
    checkDeclared(source, eventName);
    return;
  }
  HandleClass& handleClass = source.getClass();
  if (handleClass.findEvent(eventName)) return;
  const Diagnostic error =
      Diagnostic::create("vantor:internal", "UndeclaredEvent", {eventName, handleClass.name()});
  // The handler sees the error before it is thrown. The throw follows even when the handler
  // returns normally, so a handler can record the error but cannot let the event through.
  handler(error);
  vnsvThrowIExceptionFromDiagnostic(error);
}

// Calls one listener if the object still lives; its error becomes a warning.
void deliver(const HandleControl& control, const Listener& listener, const std::string& eventName,
             const obex::COSEventData& data) {
  // The object's destructor nulls this pointer, so once one listener deletes the source, the
  // remaining listeners for that event are skipped.
  if (!control.object) return;
  // Catching everything keeps a failing listener from stopping those after it or from breaking the
  // code that fired the event.
  try {
    listener(*control.object, eventName, data);
  } catch (...) {
    Diagnostic warning = Diagnostic::create("vantor:mi", "ListenerError", {eventName});
    warning.append(Diagnostic::fromCurrentException());
    vnsvReportAsWarning(warning);
  }
}

}  // namespace

ListenerId addListener(Handle& source, std::string eventName, Listener listener) {
  // One counter serves all objects, so an id is not reused by another source. The first id handed
  // out is 1.
  static ListenerId lastId = 0;
  // Checked before anything changes, so a rejected name leaves no empty table behind and uses up
  // no id.
  checkDeclared(source, eventName);
  auto& table = source.control()->listeners;
  if (!table) table = std::make_shared<ListenerTable>();
  table->entries.push_back(ListenerEntry{++lastId, std::move(eventName), std::move(listener)});
  return lastId;
}

// An id that is unknown or belongs to another object removes nothing and raises no error.
void removeListener(Handle& source, ListenerId id) {
  const auto& table = source.control()->listeners;
  if (!table) return;
  std::erase_if(table->entries, [id](const ListenerEntry& entry) { return entry.id == id; });
}

void setGlobalListener(Listener listener) { globalListener() = std::move(listener); }

// A set global listener makes this true for every event name, even an undeclared one, because no
// declaration check runs here.
bool isListenedTo(const Handle& source, std::string_view eventName) {
  if (globalListener()) return true;
  const std::shared_ptr<ListenerTable>& table = source.control()->listeners;
  return table && std::ranges::any_of(table->entries, [eventName](const ListenerEntry& entry) {
           return entry.eventName == eventName;
         });
}

void checkEventDeclared(Handle& source, const std::string& eventName) {
  checkFiredEventDeclared(source, eventName);
}

void notify(Handle& source, const obex::COSClient*, obex::Symbol eventName,
            const obex::COSEventData& data) {
  const std::string& name = eventName.str();
  checkEventDeclared(source, name);
  // Shares keep the control block and the listeners valid even if a listener deletes the
  // object; listeners added or removed meanwhile count from the next event on.
  const std::shared_ptr<HandleControl> control = source.control();
  // Copying first keeps the loop over the entries apart from the calls, since a listener that adds
  // or removes entries would invalidate the iteration. If A and B listen to one event and A
  // removes B, B still runs this time.
  std::vector<Listener> listeners;
  if (const std::shared_ptr<ListenerTable> table = control->listeners) {
    for (const ListenerEntry& entry : table->entries) {
      if (entry.eventName == name) listeners.push_back(entry.listener);
    }
  }
  for (const Listener& listener : listeners) deliver(*control, listener, name, data);
  // The copy keeps the running function alive if it replaces itself through setGlobalListener. It
  // is read after the object's own listeners have run, so one of them can still change who gets
  // this event.
  if (const Listener global = globalListener()) deliver(*control, global, name, data);
}

// Hands back the handler it replaces so that the caller can restore it. Passing an empty handler
// turns strict checks off.
UndeclaredEventHandler setStrictEventChecks(UndeclaredEventHandler handler) {
  return std::exchange(undeclaredEventHandler(), std::move(handler));
}

ScopedStrictEventChecks::ScopedStrictEventChecks(UndeclaredEventHandler handler)
    : previous_(setStrictEventChecks(std::move(handler))) {}

// Scopes must end in the reverse order of their creation, because each one writes back the handler
// it found when it began.
ScopedStrictEventChecks::~ScopedStrictEventChecks() { setStrictEventChecks(std::move(previous_)); }

}  // namespace vn::mi
