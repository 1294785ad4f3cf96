#pragma once
#include <vector>

#include "../mapping/Model.hpp"
