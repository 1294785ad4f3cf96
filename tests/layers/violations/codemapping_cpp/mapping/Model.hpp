#pragma once
#include <vantor/model.hpp>

#include "host/View.hpp"
