#include "sample-server/tests/test_support.h"
