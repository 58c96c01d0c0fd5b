// Water consumption on the state: placeholder until the tests below are written.
#include "calc/apportion.h"

#include <gtest/gtest.h>
