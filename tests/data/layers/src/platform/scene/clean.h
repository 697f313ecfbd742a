#pragma once
#include <vector>

#include "platform/time/clock.h"
