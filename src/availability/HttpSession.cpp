#include "HttpSession.h"
