#include <gtest/gtest.h>

#include "textfiles.h"
