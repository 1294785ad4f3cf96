/*
 * Each method passes its arguments to a dds.internal script function, asks for one output and
 * converts that output to UTF-8 text.
 */
#include "calls/DDSCalls.hpp"

#include <string_view>
#include <vector>

#include <vantor/qvarray.hpp>
#include <vantor/script.hpp>

namespace codemapping_cpp {

std::string DDSCalls::readerWriterPath(const std::u16string& modelName,
                                       const std::u16string& portName, const std::string& topic,
                                       const std::string& profile, bool isInport) {
  std::vector<qvArray> path;
  vnsvFEVAL(
      "dds.internal.mapping.createReaderWriter", 1, path,
      {qvArray::text(modelName), qvArray::text(portName), qvArray::text(std::string_view(topic)),
       qvArray::text(std::string_view(profile)), qvArray::logical(isInport)});
  // Reading front() relies on the call having filled the one output requested above.
  return path.front().toUtf8();
}

std::optional<std::string> DDSCalls::dataModelChecksum(const std::u16string& modelDisplayName) {
  std::vector<qvArray> checksum;
  // A true result means the call failed, so the output is read only after a false one.
  if (vnsvFEVAL_NoThrow("dds.internal.vantor.Util.getDataModelChecksum", 1, checksum,
                        {qvArray::text(modelDisplayName)}))
    return std::nullopt;
  return checksum.front().toUtf8();
}

}  // namespace codemapping_cpp
