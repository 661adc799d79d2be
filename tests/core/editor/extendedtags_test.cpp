#include <gtest/gtest.h>

#include "extendedtags.h"
