#pragma once

#include <codemapping_cpp/other.hpp>
#include <vantor/model.hpp>

#include "mapping/Model.hpp"
