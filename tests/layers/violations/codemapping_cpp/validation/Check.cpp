#include "sync/Steps.hpp"
