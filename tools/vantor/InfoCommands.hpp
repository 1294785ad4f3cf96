#pragma once

#include "Command.hpp"

namespace vantor_cli {

// Commands about the plug-in and the process, without a model.
Command packageCommand();
Command featuresCommand();

}  // namespace vantor_cli
