#include "RdapBases.h"
