#pragma once

namespace vesk::platform {

// Sets LC_NUMERIC to "C" so printf/scanf use a decimal point whatever the
// user's locale. Programs call it at start, after any toolkit has set its own.
void UseCNumericLocale();

}  // namespace vesk::platform
