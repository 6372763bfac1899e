// The profile's hourly nitrogen steps built for any x86-64 processor (SSE2), four layers a vector.

#define VESK_NITROGEN_LANES 4
#define VESK_NITROGEN_KERNEL RunPortable
#include "profile_nitrogen_kernel.inc"
