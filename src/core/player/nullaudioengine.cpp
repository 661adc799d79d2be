#include "nullaudioengine.h"
