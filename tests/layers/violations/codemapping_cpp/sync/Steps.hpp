#pragma once
#include "mapping/Model.hpp"
