// "notify": fires an event of an object from the scripting side.
#include "script/scripting_internal.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/events.hpp"

namespace vn::detail {

void registerNotifyFunctions(ScriptFunctionTable& table) {
  // notify(object, eventName): fires the event with the plain event data.
  table["notify"] = [](int, const std::vector<qvArray>& args) {
    if (args.size() != 2) {
      vnsvThrowIExceptionFromDiagnostic(Diagnostic::create(
          "vantor:script", "WrongArgumentCount", {"notify", "2", std::to_string(args.size())}));
    }
    mi::notify(scalarObject(args[0]), obex::COSGetPublicClient(),
               obex::Symbol::intern(args[1].toUtf8()), obex::COSEventData());
    return std::vector<qvArray>{};
  };
}

}  // namespace vn::detail
