#include "AvailabilityChecker.h"
