#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vantor/diagnostic.hpp"
#include "vantor/export.hpp"
#include "vantor/handle.hpp"
#include "vantor/package.hpp"
#include "vantor/qvarray.hpp"

namespace obex {

class COSClient;
VANTOR_API const COSClient* COSGetPublicClient();

// Data handed to listeners of an event.
class VANTOR_API COSEventData {
 public:
  virtual ~COSEventData();
  virtual std::string className() const { return "event.EventData"; }
  // The data a listener reads; the plain event data has none.
  virtual qvArray getUserData() const { return qvArray(); }
  virtual std::unique_ptr<COSEventData> clone() const;
};

}  // namespace obex

namespace vn {

// Event data of mapping events: "EventName" and "Source" user data.
class VANTOR_API MappingEventData : public obex::COSEventData {
 public:
  MappingEventData(std::string className, const mi::Handle* source, std::u16string sourceText,
                   std::string eventName);
  std::string className() const override { return className_; }
  // A 1-by-1 struct with the fields "EventName" and "Source", in this order.
  qvArray getUserData() const override;
  std::unique_ptr<obex::COSEventData> clone() const override;

  const mi::Handle* source() const { return source_; }
  const std::u16string& sourceText() const { return sourceText_; }
  const std::string& eventName() const { return eventName_; }

 private:
  std::string className_;
  const mi::Handle* source_;
  std::u16string sourceText_;
  std::string eventName_;
};

}  // namespace vn

namespace vn::mi {

using Listener = std::function<void(Handle& source, const std::string& eventName,
                                    const obex::COSEventData& data)>;
using ListenerId = std::uint64_t;

// Listens to an event of an object; the event must be declared by the object's class.
// Listeners go with the object.
VANTOR_API ListenerId addListener(Handle& source, std::string eventName, Listener listener);
VANTOR_API void removeListener(Handle& source, ListenerId id);
// Listens to every event of every object (the CLI's --events); 0 removes it.
VANTOR_API void setGlobalListener(Listener listener);

// Fires an event: every listener of the object for this event, in the order they were added.
// An undeclared event raises "vantor:mi:UnknownEvent" (under strict checks, see below); a
// listener's error is reported as a warning and the other listeners still run.
VANTOR_API void notify(Handle& source, const obex::COSClient* client, obex::Symbol eventName,
                       const obex::COSEventData& data);

// Whether `notify` would call anyone for this event of the object: a listener of the event on
// the object, or the global listener. Code that builds costly event data asks first; when
// nobody listens, firing the event comes down to `checkEventDeclared`.
VANTOR_API bool isListenedTo(const Handle& source, std::string_view eventName);
// Raises what `notify` raises for an event that the object's class does not declare.
VANTOR_API void checkEventDeclared(Handle& source, const std::string& eventName);

// Strict event checks, which test runs turn on. Firing an event that the object's class does
// not declare is then a fault of the code that fires it: the internal error
// "vantor:internal:UndeclaredEvent" goes to the handler first, because callers may swallow what
// firing raises (the plain form of mapping events does), and is then raised. The handler is
// called on the firing thread, inside `notify`. An empty handler turns the checks off.
using UndeclaredEventHandler = std::function<void(const Diagnostic& error)>;
// Returns the handler it replaces.
VANTOR_API UndeclaredEventHandler setStrictEventChecks(UndeclaredEventHandler handler);

// Sets the handler for a scope and puts the one before back after it.
class VANTOR_API ScopedStrictEventChecks {
 public:
  explicit ScopedStrictEventChecks(UndeclaredEventHandler handler);
  ~ScopedStrictEventChecks();
  ScopedStrictEventChecks(const ScopedStrictEventChecks&) = delete;
  ScopedStrictEventChecks& operator=(const ScopedStrictEventChecks&) = delete;

 private:
  UndeclaredEventHandler previous_;
};

}  // namespace vn::mi
