#pragma once
#include "legacy/Names.hpp"
