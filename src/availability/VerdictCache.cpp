#include "VerdictCache.h"
