#include "Names.hpp"
#include "mapping/Model.hpp"
#include "sync/Steps.hpp"
