#include "extendedtags.h"

namespace app {}  // namespace app
