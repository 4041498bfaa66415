#include "WhoisVerdict.h"
