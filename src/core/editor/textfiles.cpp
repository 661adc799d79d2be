#include "textfiles.h"

namespace app {}  // namespace app
