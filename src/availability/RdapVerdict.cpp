#include "RdapVerdict.h"
