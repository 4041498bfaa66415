#include "DomainName.h"
