#include <vantor/model.hpp>

#include "../../codemapping_cpp/mapping/Model.hpp"
#include "legacy/objects.hpp"
#include "mapping/Model.hpp"
