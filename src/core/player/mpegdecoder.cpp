#include "mpegdecoder.h"
