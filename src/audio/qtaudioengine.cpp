#include "qtaudioengine.h"
