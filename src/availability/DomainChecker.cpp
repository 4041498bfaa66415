#include "DomainChecker.h"
